// The library panel's sharing: this instance shares its own library with the other instances
// of the process, or plays from the library another one shares. The user's choice is the
// instance's link at once, so that a host saving the instance meanwhile keeps it; the instance
// plays from the chosen library from the editor's next idle call (or its close) on.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/main_form.h"
#include "engine/host_interface/plugin_path.h"
#include "engine/host_interface/shared_records.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"
#include "platform/chart/chart_tools.h"

namespace {

AnsiString LibraryName(const vSampler& sampler) {
    const vBankHeader header = BankHeaderOf(sampler);
    return AnsiString(header.libraryName, static_cast<int>(strnlen(header.libraryName, vBankHeader::kNameBytes)));
}

}  // namespace

void TfrmMain::FillSharedLibList() {
    SharedLibIds.clear();
    cbSharedLibList->Items()->Clear();
    cbSharedLibList->SetItemIndex(-1);
    vLibJoiner* hub = GetLibJoiner();
    if (!hub || !Sampler) return;
    const AnsiString ownName = LibraryName(*Sampler);
    // Gathered first: an instance closed on another thread meanwhile waits only for the visit.
    std::vector<std::pair<AnsiString, double>> offered;
    hub->VisitInstances([&](vSampler& other) {
        // Offered: the others that play from their own library under another name.
        if (&other == Sampler || other.activeLibrary.load() != other.ownLibrary.get()) return;
        const AnsiString name = LibraryName(other);
        if (name != ownName) offered.emplace_back(name, BankHeaderOf(other).instanceId);
    });
    for (const auto& [name, id] : offered) {
        cbSharedLibList->Items()->Add(name);
        SharedLibIds.push_back(id);
    }
    if (cbSharedLibList->ItemIndex() < 0 && !SharedLibIds.empty()) cbSharedLibList->SetItemIndex(0);
}

void TfrmMain::StoreSharedLibChoice() {
    if (!Sampler) return;
    double link = 0.0;
    const int chosen = cbSharedLibList->ItemIndex();
    // Another's library plays only while "Use shared library:" says so.
    if (cbUseSharedLib->Checked() && !cbPublicLibrary->Checked() && chosen >= 0 &&
        chosen < static_cast<int>(SharedLibIds.size()))
        link = SharedLibIds[chosen];
    ChangeBankHeader(*Sampler, [link](vBankHeader& header) { header.linkId = link; });
}

void TfrmMain::LinkChosenLibrary() {
    if (!Sampler) return;
    StoreSharedLibChoice();
    Sampler->UpdateLinkedLibrary();
}

void TfrmMain::ApplySharedLibChoice() {
    if (!Sampler) return;
    LinkChosenLibrary();
    cbBankSelChange(this);
}

void TfrmMain::SharedLibChosen() {
    // The boxes set from the instance (UpdateLibraryPanel) pass through choices nobody made.
    if (!showingLibraryPanel_) StoreSharedLibChoice();
    NeedLinkLibrary = true;
}

void TfrmMain::UpdateLibraryPanel() {
    if (!Sampler) return;
    FillSharedLibList();
    const double link = BankHeaderOf(*Sampler).linkId;
    showingLibraryPanel_ = true;
    if (link != 0.0) {
        for (size_t i = 0; i < SharedLibIds.size(); ++i)
            if (SharedLibIds[i] == link) {
                cbSharedLibList->SetItemIndex(static_cast<int>(i));
                break;
            }
        cbPublicLibrary->SetChecked(false);
        cbUseSharedLib->SetChecked(true);
    } else {
        cbPublicLibrary->SetChecked(true);
        cbUseSharedLib->SetChecked(false);
    }
    showingLibraryPanel_ = false;
    edLibName->SetText(LibraryName(*Sampler));
    const AnsiString path = Sampler->LibraryPath();
    lbCurrentBankName->SetCaption(path);
    lbCurrentBankName->Hint = ExpandPluginPath(path);
    ctDiskBasedReadOnly->Active = !path.IsEmpty() && !Sampler->diskLibrary;
    chA->Invalidate();
    sbSaveChanges->SetVisible(!path.IsEmpty() && Sampler->diskLibrary);
    NeedRefreshSave = true;
    if (Core) Core->Updating = 0;
    NeedLinkLibrary = true;
}

void TfrmMain::cbSharedLibListDropDown(TObject*) { FillSharedLibList(); }

void TfrmMain::cbSharedLibListChange(TObject*) { SharedLibChosen(); }

void TfrmMain::cbUseSharedLibClick(TObject*) {
    // Each change of a box fires its handler again; the boxes settle in one round.
    if (cbUseSharedLib->Checked() && SharedLibIds.empty()) cbUseSharedLib->SetChecked(false);
    else if (cbUseSharedLib->Checked()) cbPublicLibrary->SetChecked(false);
    else if (!cbPublicLibrary->Checked()) cbPublicLibrary->SetChecked(true);
    SharedLibChosen();
}

void TfrmMain::cbPublicLibraryClick(TObject*) {
    if (cbPublicLibrary->Checked()) cbUseSharedLib->SetChecked(false);
    SharedLibChosen();
}

void TfrmMain::edLibNameChange(TObject*) {
    if (!Sampler) return;
    const std::string text = edLibName->Text().str();
    ChangeBankHeader(*Sampler, [&text](vBankHeader& header) {
        char (&name)[vBankHeader::kNameBytes] = header.libraryName;
        const size_t length = std::min(text.size(), sizeof name - 1);
        std::memcpy(name, text.data(), length);
        std::memset(name + length, 0, sizeof name - length);
    });
}
