#pragma once
// The messages of the memory images and address ranges (Windows-1251).

namespace range_messages {

// GenerateAreas() Не найден адрес для объекта: 
inline constexpr char kAddressNotFoundText[] = "GenerateAreas() \xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED \xE0\xE4\xF0\xE5\xF1 \xE4\xEB\xFF \xEE\xE1\xFA\xE5\xEA\xF2\xE0: ";
// AddDiap максимальное количество областей
inline constexpr char kHolderFullText[] = "AddDiap \xEC\xE0\xEA\xF1\xE8\xEC\xE0\xEB\xFC\xED\xEE\xE5 \xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE \xEE\xE1\xEB\xE0\xF1\xF2\xE5\xE9";
// Ошибка OptimizeWithDataTo
inline constexpr char kOptimizeFailedText[] = "\xCE\xF8\xE8\xE1\xEA\xE0 OptimizeWithDataTo";
inline constexpr char kStopCaption[] = "Stop";

}  // namespace range_messages
