#pragma once
// A chart's look as one line of text, applied to another chart; and the chart editor opened on
// one page (titles, legend or left axis) with the rest of the dialog hidden.
//
// The text is the chart's component image in a small blob, encoded with EncodeMIME (no line
// breaks). Blob, little-endian:
//   0 kind: 1 packed, 2 stored, 0 empty
//   kind 1: 1 packed length (u16), 3 unpacked length (u16), 5 the image packed by "zlib_best"
//   kind 2: 1 length (u16), 3 the image as it is
// An image of more than 65535 bytes does not fit the lengths: its chart gives the empty text.
//
// Threads: the UI thread only.
#include <cstdint>
#include <vector>

#include "platform/chart/chart.h"
#include "platform/vcl/core/ansi_string.h"

// The configuration text of a chart; empty for a null chart and for one whose image is too
// long for the 16-bit length fields.
AnsiString GetChartCfg(TChart* chart);
// Gives chart the titles, frame, gradient, legend, zoom settings and axis titles held in text;
// its series, axis ranges and every other setting stay. An empty text or a null chart does
// nothing. A text that holds no readable chart image throws EReadError and changes nothing.
void SetChartCfg(TChart* chart, const AnsiString& text);

// Open the chart editor on its "TabTitle" page (the chart's Title), "TabLegend" page or "TabAxis"
// page (the left axis), through hOnShowEditor; the hook installed before comes back afterwards.
// An exception inside the editor is dropped. A null chart opens nothing.
void EditTitles(TChart* chart);
void EditLegend(TChart* chart);
void EditAxis(TChart* chart);

// The blob layer on its own: bytes to configuration text, packed when that makes them shorter
// (too long: Exception); and back (a damaged blob: EReadError).
AnsiString EncodeChartCfg(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> DecodeChartCfg(const AnsiString& text);
