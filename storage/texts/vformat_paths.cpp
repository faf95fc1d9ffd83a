// Parts of file paths. "\" and "/" are both delimiters, and a path splits at its
// delimiters only: quotes and apostrophes are ordinary characters of a name.
#include "vformat.h"

#include <string>
#include <vector>

namespace {

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }

struct Piece {
    std::string text;
    char delimiterBefore = 0;  // 0 for the first piece
};

// The pieces between delimiters, empty pieces included.
std::vector<Piece> Pieces(const std::string& path) {
    std::vector<Piece> pieces(1);
    for (char c : path) {
        if (IsDelimiter(c))
            pieces.push_back(Piece{std::string(), c});
        else
            pieces.back().text += c;
    }
    return pieces;
}

// The pieces of a name between its dots, without empty ones.
std::vector<std::string> DotPieces(const std::string& name) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t dot = name.find('.'); start < name.size(); dot = name.find('.', start)) {
        const size_t end = dot == std::string::npos ? name.size() : dot;
        if (end > start) pieces.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string Folder(const std::string& path) {
    const std::vector<Piece> pieces = Pieces(path);
    // Two backslashes in a row mark a network path; two slashes are just one to Linux.
    const bool doubled = path.find("\\\\") != std::string::npos;
    std::string folder;
    size_t first = 0;
    bool rooted = false;
    if (doubled) {
        // A network path ("\\server\share\..."): its two leading empty pieces go, and
        // one delimiter stands for them.
        first = 2;
        if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') folder = "\\";
    } else if (pieces.size() > 1 && pieces[0].text.empty()) {
        rooted = true;  // "\dir\f" or "/dir/f": the folder stays absolute
    }
    for (size_t i = first; i + 1 < pieces.size(); ++i) {
        if (!folder.empty()) folder += pieces[i].delimiterBefore;
        folder += pieces[i].text;
    }
    return rooted ? std::string(1, path[0]) + folder : folder;
}

std::string Extension(const std::string& path) {
    for (size_t i = path.size(); i-- > 1;) {
        if (IsDelimiter(path[i])) break;
        if (path[i] == '.') return path.substr(i + 1);
    }
    return std::string();
}

std::string NamePart(const std::string& path, int part) {
    const std::vector<std::string> pieces = DotPieces(Pieces(path).back().text);
    if (pieces.size() == 2) return part == 1 ? pieces.front() : part == 2 ? pieces.back() : "";
    if (pieces.size() >= 3) return pieces.front();
    return std::string();
}

bool IsWideDelimiter(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

}  // namespace

AnsiString GetFilePathPart(const AnsiString& path, int part) {
    const std::string& text = path.str();
    if (text.empty()) return AnsiString();
    if (part == 2) return AnsiString(Extension(text));
    if (part == 0) return AnsiString(Folder(text));
    return AnsiString(NamePart(text, part));
}

AnsiString RemoveExtension(const AnsiString& name) {
    const size_t dot = name.str().rfind('.');
    return dot == std::string::npos ? name : AnsiString(name.str().substr(0, dot));
}

AnsiString DeleteLastPathDelimiters(const AnsiString& path) {
    const std::string& text = path.str();
    size_t end = text.size();
    while (end > 0 && IsDelimiter(text[end - 1])) --end;
    if (end == 0 && !text.empty() && text[0] == '/') end = 1;  // the root stays
    return AnsiString(text.substr(0, end));
}

int LastDelimiterW(const WideString& delimiters, const WideString& s) {
    const std::u16string& units = s.str();
    for (size_t i = units.size(); i-- > 1;)
        if (delimiters.str().find(units[i]) != std::u16string::npos) return static_cast<int>(i);
    return 0;
}

WideString ExtractFilePathW(const WideString& path) {
    const int last = LastDelimiterW(WideString(u"\\/:"), path);
    return last == 0 ? WideString() : WideString(path.str().substr(0, static_cast<size_t>(last) + 1));
}

WideString ExtractFileNameW(const WideString& path) {
    const std::u16string& units = path.str();
    for (size_t i = units.size(); i-- > 0;)
        if (IsWideDelimiter(units[i])) return WideString(units.substr(i + 1));
    return path;
}
