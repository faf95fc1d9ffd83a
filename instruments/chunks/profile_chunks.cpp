// vInstr::vProf in the chunk stream, and profile files (".qdip", one profile chunk each).
// The profile chunk (tag 3):
//
//   u16 3, u32 length, the 60-byte profile record,
//   the five curve chunks in kind order, tags 9..13, each with its terminator,
//   u16 0
#include "instruments/curves/param_curve_chunks.h"
#include "chunk_stream.h"
#include "instruments/model/instr_owner.h"
#include "instruments/model/instr_profile.h"
#include "instruments/model/list_take.h"
#include "platform/text/paths.h"
#include "storage/files/dfile.h"
#include "storage/texts/vformat.h"

#include <optional>
#include <sys/stat.h>

namespace {

struct vProfImage {
    vProfRecord record;
    std::optional<vCurveImage> curves[vInstr::vProf::kCurveCount];  // by slot; empty when not stored
};

bool ReadProfileImage(vObjReader& in, vProfImage& image) {
    if (!ReadRecord(in, image.record)) return false;
    image.record.name[vProfRecord::kNameLength] = '\0';
    image.record.KeepInRange();
    for (;;) {
        uint16_t tag = 0;
        uint32_t length = 0;
        if (!in.U16(tag)) return false;
        if (tag == chunk_tag::kEnd) return true;
        if (tag < chunk_tag::kFirstCurve || tag > chunk_tag::kLastCurve) return false;
        std::optional<vCurveImage>& curve = image.curves[tag - chunk_tag::kFirstCurve];
        curve.emplace();
        if (!in.U32(length) || !ReadCurveImage(in, tag, *curve)) return false;
    }
}

// Replaces the record and the stored curves of the profile; a profile that voices may
// be playing (one in its instrument's list) has them ended first.
void ApplyProfileImage(vInstr::vProf& profile, const vProfImage& image) {
    vInstr* instr = profile.owner;
    if (instr && ListPosition(instr->profiles, &profile) >= 0) instr->StopVoices();
    profile.record = image.record;
    for (int32_t slot = 0; slot < vInstr::vProf::kCurveCount; ++slot) {
        if (!image.curves[slot]) continue;
        vParamCurve& curve = *profile.curves[slot];
        ApplyCurveImage(curve, *image.curves[slot]);
        curve.record.tag = static_cast<uint16_t>(chunk_tag::kFirstCurve + slot);
    }
}

// The file name without its folder and extension.
AnsiString ProfileNameOf(const AnsiString& path) {
    const std::string text = path.str();
    const size_t slash = text.find_last_of("\\/");
    return RemoveExtension(AnsiString(slash == std::string::npos ? text : text.substr(slash + 1)));
}

bool IsRegularFile(const AnsiString& path) {
    struct stat info;
    return !path.IsEmpty() && stat(winpath::ForOpening(path.str()).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int32_t vInstr::vProf::SaveTo(vChunkWriter<xFile>& out) {
    out.BeginChunk(chunk_tag::kProfile);
    out.PutRecord(record);
    for (const auto& curve : curves) curve->SaveTo(out);
    out.EndChunk();
    out.Terminator();
    return 1;
}

int32_t vInstr::vProf::LoadFrom(vObjReader& in) {
    vProfImage image;
    image.record = record;
    if (!ReadProfileImage(in, image)) return 0;
    ApplyProfileImage(*this, image);
    return 1;
}

vInstr::vProf* vInstr::LoadProfile(int32_t index, const AnsiString& path, vProf* profile, xFile* file) {
    if (index < 0 || index >= kProfileSlots) return nullptr;
    dFile disk;
    if (!file) {
        if (!IsRegularFile(path) || disk.Assign(path) != 0) return nullptr;
        file = &disk;
    }
    if (file->GetSize() <= 0 || !OpenStream(*file, chunk_tag::kProfile)) return nullptr;
    // A short stored record leaves the tail of the record it is read over.
    const vProf* over = profile;
    for (int32_t i = 0; i < profiles.GetCount() && !over; ++i)
        if (profiles[i]->record.index == index) over = profiles[i];
    vObjReader in(*file);
    vProfImage image;
    if (over) image.record = over->record;
    if (!ReadProfileImage(in, image)) return nullptr;

    if (!profile) profile = GetOrCreateProfile(index, AnsiString());
    profile->owner = this;
    // Out of the table while it changes: no new note takes it half-read.
    if (ListPosition(profiles, profile) >= 0) PublishProfiles(profile);
    ApplyProfileImage(*profile, image);
    profile->record.SetName(ProfileNameOf(path.IsEmpty() ? AnsiString(file->fileName) : path));
    profile->record.index = static_cast<uint8_t>(index);
    IndexProfiles();
    return profile;
}
