/*
 * Turns a chart's look into text and back, and opens the chart editor on one page. Saving copies
 * the look to a plain chart, writes that chart's component image, wraps it in a blob with a kind
 * and lengths, and encodes the blob as text. Loading goes the other way through a scratch chart,
 * so the target is touched only after the whole text has been read. The editor functions share
 * OpenEditorPage, which swaps the show hook around the call.
 */
#include "chart_config.h"

#include <functional>

#include "chart_editor_pages.h"
#include "platform/vcl/core/component_image.h"
#include "platform/vcl/core/exception.h"
#include "platform/vcl/core/memory_stream.h"
#include "storage/packed/packer.h"
#include "storage/texts/text_codecs.h"

namespace {

// EncodeChartCfg writes only kinds 1 and 2; kind 0 is accepted when reading.
constexpr std::uint8_t kEmpty = 0, kPacked = 1, kStored = 2;
constexpr std::size_t kMaxLength = 0xFFFF;
constexpr const char* kPacker = "zlib_best";

void PutU16(std::vector<std::uint8_t>& blob, std::size_t value) {
    // Low byte first: 300 goes out as 44, 1. The value must not exceed 65535, as higher bits are
    // lost.
    blob.push_back(static_cast<std::uint8_t>(value & 0xFF));
    blob.push_back(static_cast<std::uint8_t>(value >> 8));
}

[[noreturn]] void Damaged(const char* why) {
    throw EReadError(AnsiString("Chart configuration cannot be read: ") + why);
}

// The 16-bit length at offset of the blob.
std::size_t U16At(const std::vector<std::uint8_t>& blob, std::size_t offset) {
    // Checked before both bytes are read; callers rely on this as proof that the header up to here
    // is present.
    if (blob.size() < offset + 2) Damaged("cut short");
    return blob[offset] | static_cast<std::size_t>(blob[offset + 1]) << 8;
}

// What SetChartCfg takes from a chart; GetChartCfg writes the same through a plain TChart, so
// the text of any chart class applies to any other.
void AssignLook(TChart& target, TChart& source) {
    // Whatever is added here takes part in both saving and loading, since GetChartCfg and
    // SetChartCfg share this list.
    target.Title.Assign(&source.Title);
    target.SubTitle.Assign(&source.SubTitle);
    target.Foot.Assign(&source.Foot);
    target.SubFoot.Assign(&source.SubFoot);
    target.Frame.Assign(&source.Frame);
    target.Gradient.Assign(&source.Gradient);
    target.Legend.Assign(&source.Legend);
    target.Zoom.Assign(&source.Zoom);
    target.BottomAxis()->Title.Assign(&source.BottomAxis()->Title);
    target.TopAxis()->Title.Assign(&source.TopAxis()->Title);
    target.LeftAxis()->Title.Assign(&source.LeftAxis()->Title);
    target.RightAxis()->Title.Assign(&source.RightAxis()->Title);
}

void OpenEditorPage(TChart* chart, const char* page, const std::function<void()>& open) {
    if (!chart) return;
    // Page name and previous hook are set before the editor opens, because hOnShowEditor reads
    // both while it is opening.
    editorPageName = page;
    oldHShow = TeeOnShowEditor;
    TeeOnShowEditor = hOnShowEditor;
    try {
        open();
    } catch (...) {
        // The editor's failures end the editor only.
    }
    // Reached after a failure too, since the catch above swallows every exception.
    TeeOnShowEditor = oldHShow;
}

}  // namespace

AnsiString EncodeChartCfg(const std::vector<std::uint8_t>& data) {
    const std::size_t n = data.size();
    if (n > kMaxLength) throw Exception("Chart configuration longer than 65535 bytes");
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(TCompressor::PackCapacity(static_cast<int64_t>(n))));
    // Goes in as the room in the buffer and comes back as the number of bytes used.
    unsigned packedLength = static_cast<unsigned>(packed.size());
    TCompressor packer;
    // Packed data are used only when packing succeeds and gives fewer bytes than it was given;
    // 1000 bytes packed to 400 make a blob of 5 + 400 = 405 bytes.
    const bool shrinks = n > 0 && packer.Process(true, data.data(), packed.data(), static_cast<unsigned>(n),
                                                 &packedLength, kPacker) &&
                         packedLength < n;
    std::vector<std::uint8_t> blob;
    if (shrinks) {
        blob.push_back(kPacked);
        PutU16(blob, packedLength);
        PutU16(blob, n);
        blob.insert(blob.end(), packed.begin(), packed.begin() + packedLength);
    } else {
        // Empty data end up here as well, as the three bytes 2, 0, 0.
        blob.push_back(kStored);
        PutU16(blob, n);
        blob.insert(blob.end(), data.begin(), data.end());
    }
    TMemoryStream stream;
    stream.Write(blob.data(), static_cast<int32_t>(blob.size()));
    AnsiString text;
    EncodeMIME(&stream, text, false);
    return text;
}

std::vector<std::uint8_t> DecodeChartCfg(const AnsiString& text) {
    TMemoryStream stream;
    DecodeMIME(text, &stream);
    const std::vector<std::uint8_t> blob(stream.Memory(), stream.Memory() + stream.GetSize());
    if (blob.empty()) Damaged("no data");
    switch (blob[0]) {
        case kEmpty:
            return {};
        case kPacked: {
            const std::size_t packedLength = U16At(blob, 1), length = U16At(blob, 3);
            // U16At has already proved that there are at least 5 bytes, so the subtraction cannot
            // wrap below zero. Bytes beyond the stated length are ignored.
            if (blob.size() - 5 < packedLength) Damaged("cut short");
            std::vector<std::uint8_t> data(length);
            unsigned produced = static_cast<unsigned>(length);
            TCompressor packer;
            // A packed length of 0 is damage, because the encoder stores empty data unpacked. The
            // unpacked size must also match the header exactly.
            if (length == 0 ||
                !packer.Process(false, blob.data() + 5, data.data(), static_cast<unsigned>(packedLength), &produced,
                                kPacker) ||
                produced != length)
                Damaged("packed data do not unpack");
            return data;
        }
        case kStored: {
            const std::size_t length = U16At(blob, 1);
            if (blob.size() - 3 < length) Damaged("cut short");
            return std::vector<std::uint8_t>(blob.begin() + 3, blob.begin() + 3 + static_cast<std::ptrdiff_t>(length));
        }
        default:
            Damaged("unknown kind");
    }
}

AnsiString GetChartCfg(TChart* chart) {
    if (!chart) return AnsiString();
    TChart look(nullptr);
    AssignLook(look, *chart);
    const std::vector<std::uint8_t> image = WriteComponentImage(look);
    // Tested here because EncodeChartCfg would throw for such an image, while this function
    // answers with the empty text.
    if (image.size() > kMaxLength) return AnsiString();  // the 16-bit lengths cannot hold it
    return EncodeChartCfg(image);
}

void SetChartCfg(TChart* chart, const AnsiString& text) {
    if (text.IsEmpty() || !chart) return;
    const std::vector<std::uint8_t> data = DecodeChartCfg(text);
    TChart scratch(nullptr);
    ReadComponentImage(scratch, data.data(), data.size());
    // Comes after everything that can reject the text, so a damaged one leaves the chart as it
    // was.
    AssignLook(*chart, scratch);
    chart->Repaint();
}

void EditTitles(TChart* chart) {
    // The lambda runs only after OpenEditorPage has found chart not null, so it can use the
    // pointer directly.
    OpenEditorPage(chart, "TabTitle", [chart] { EditChartTitle(nullptr, &chart->Title); });
}

void EditLegend(TChart* chart) {
    OpenEditorPage(chart, "TabLegend", [chart] { EditChartLegend(nullptr, chart); });
}

void EditAxis(TChart* chart) {
    OpenEditorPage(chart, "TabAxis", [chart] { EditChartAxis(nullptr, chart->LeftAxis()); });
}
