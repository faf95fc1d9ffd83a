#pragma once
// The messages FPACK sends to its message receiver (Windows-1251).

namespace fpack_messages {

// [Open]:Непозволительное количество объектов
inline constexpr char kTooManyObjectsText[] = "[Open]:\xCD\xE5\xEF\xEE\xE7\xE2\xEE\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5 \xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE \xEE\xE1\xFA\xE5\xEA\xF2\xEE\xE2";
// [Open]:Ошибка чтения каталога файл-пакета (ReadCatalog)
inline constexpr char kCatalogUnreadableText[] = "[Open]:\xCE\xF8\xE8\xE1\xEA\xE0 \xF7\xF2\xE5\xED\xE8\xFF \xEA\xE0\xF2\xE0\xEB\xEE\xE3\xE0 \xF4\xE0\xE9\xEB-\xEF\xE0\xEA\xE5\xF2\xE0 (ReadCatalog)";
// [Open]: the packed objects unpack to more than one file may hold
inline constexpr char kUnpackedTooLargeText[] = "[Open]:packed objects unpack to more than 64 MiB";
// [CreateNew]:Невозможно создать новый (xfile->Assign)
inline constexpr char kCreateAssignFailedText[] = "[CreateNew]:\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xED\xEE\xE2\xFB\xE9 (xfile->Assign)";
// [CreateNew]:Невозможно создать новый (UpdateHeader)
inline constexpr char kCreateHeaderFailedText[] = "[CreateNew]:\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xED\xEE\xE2\xFB\xE9 (UpdateHeader)";
// [CreateNew]:Невозможно создать новый (WriteCatalog)
inline constexpr char kCreateCatalogFailedText[] = "[CreateNew]:\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xED\xEE\xE2\xFB\xE9 (WriteCatalog)";
// [SetName]:Слишком длинное имя объекта
inline constexpr char kNameTooLongText[] = "[SetName]:\xD1\xEB\xE8\xF8\xEA\xEE\xEC \xE4\xEB\xE8\xED\xED\xEE\xE5 \xE8\xEC\xFF \xEE\xE1\xFA\xE5\xEA\xF2\xE0";
// [AddObject]:Невозможно сохранить упакованное тело объекта
inline constexpr char kBodyNotSavedText[] = "[AddObject]:\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xF3\xEF\xE0\xEA\xEE\xE2\xE0\xED\xED\xEE\xE5 \xF2\xE5\xEB\xEE \xEE\xE1\xFA\xE5\xEA\xF2\xE0";
// [UpdateObject]:Невозможно обновить readonly объект
inline constexpr char kUpdateReadOnlyText[] = "[UpdateObject]:\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xEE\xE1\xED\xEE\xE2\xE8\xF2\xFC readonly \xEE\xE1\xFA\xE5\xEA\xF2";
// [UpdateObject]:Несовпадение типа
inline constexpr char kTypeMismatchText[] = "[UpdateObject]:\xCD\xE5\xF1\xEE\xE2\xEF\xE0\xE4\xE5\xED\xE8\xE5 \xF2\xE8\xEF\xE0";
// [GetObject] packer not setted!
inline constexpr char kNoPackerText[] = "[GetObject] packer not setted!";
// [DeleteObject]:Невозможно удалить readonly объект
inline constexpr char kDeleteReadOnlyText[] = "[DeleteObject]:\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF3\xE4\xE0\xEB\xE8\xF2\xFC readonly \xEE\xE1\xFA\xE5\xEA\xF2";
// [Write]: the image was refused when it was opened: nothing is written over it
inline constexpr char kRefusedImageText[] = "[Write]:the file was not opened as a packed object file: nothing is written over it";
// [RemoveDeleted]: the value is written, but the image could not be compacted
inline constexpr char kNotCompactedText[] = "[RemoveDeleted]:the image could not be compacted: its deleted objects stay";
// [SelectPocket]:Невозможно создать карман
inline constexpr char kPocketNotCreatedText[] = "[SelectPocket]:\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xEA\xE0\xF0\xEC\xE0\xED";

}  // namespace fpack_messages
