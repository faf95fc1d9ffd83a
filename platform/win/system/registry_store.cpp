/*
 * Turns registry names into file names and reads and writes the value files, knowing nothing of
 * handles or rights. Key levels and values share one encoding and differ by the prefix that
 * ValueFileName adds, so both can lie in one folder without clashing. WriteValue replaces a file
 * as a whole, so a ReadValue that has already opened the old one still reads it complete. There is
 * no lock; the only shared state is the atomic counter that keeps temporary names apart.
 */
#include "registry_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/text/codepage.h"

namespace registry_store {
namespace {

constexpr char kValuePrefix = '@';       // never produced by EncodeName
constexpr char kTemporaryPrefix = '#';   // never produced by EncodeName
constexpr size_t kTypeFieldSize = 4;
// Encoded names stay well inside the usual 255-byte limit of a file name.
constexpr size_t kMaxEncodedLength = 200;
// A shortened name has at most 160 + 2 + 16 = 178 characters.
constexpr size_t kKeptPrefixLength = 160;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Refusing a leading '.' keeps "." and ".." from coming out as names: ".." becomes "%2E.".
bool IsSafe(unsigned char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || (c == '.' && !first);
}

// The hash becomes part of file names, so a change here would make values stored under long names
// unfindable.
uint64_t Fnv1a(std::string_view bytes) {
    constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325ull;
    constexpr uint64_t kPrime = 0x100000001B3ull;
    uint64_t hash = kOffsetBasis;
    for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
    return hash;
}

std::filesystem::path AbsoluteFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    // A relative path counts as unset, so RegistryFolder moves on to HOME or gives up with an
    // empty path.
    if (!value || value[0] != '/') return {};
    return value;
}

bool WriteAll(int fd, const BYTE* data, size_t size) {
    while (size > 0) {
        // A write may take fewer bytes than asked; the loop then goes on with the rest.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, BYTE* data, size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size fstat reported, which is a failure too.
        if (got <= 0) return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

std::atomic<unsigned> temporaryCounter{0};

}  // namespace

std::filesystem::path RegistryFolder() {
    std::filesystem::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty()) {
        const std::filesystem::path home = AbsoluteFromEnvironment("HOME");
        if (home.empty()) return {};
        config = home / ".config";
    }
    return config / "brovanta" / "registry";
}

// "My Key" becomes "my%20key". '%' itself is escaped as "%25", so two short names share a result
// only if they differ in letter case alone.
std::string EncodeName(std::string_view name) {
    std::string encoded;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp1251::ToLower(name[i]));
        if (IsSafe(c, i == 0)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHexDigits[c >> 4];
            encoded += kHexDigits[c & 0xF];
        }
    }
    if (encoded.size() <= kMaxEncodedLength) return encoded;

    // An escape starting at index 159 or 158 would be cut, so 159 or 158 characters are kept; one
    // starting at 157 fits whole into the 160.
    size_t keep = kKeptPrefixLength;
    if (encoded[keep - 1] == '%') keep -= 1;   // do not cut an escape in two
    else if (encoded[keep - 2] == '%') keep -= 2;
    // The lower-cased name is hashed, so spellings that differ in case still lead to one file.
    std::string folded(name);
    for (char& c : folded) c = cp1251::ToLower(c);
    uint64_t hash = Fnv1a(folded);
    // Ordinary encoding puts a hex digit after each '%', so "%%" cannot occur there and a
    // shortened name never equals a full one.
    std::string suffix = "%%";
    for (int shift = 60; shift >= 0; shift -= 4) suffix += kHexDigits[(hash >> shift) & 0xF];
    return encoded.substr(0, keep) + suffix;
}

std::vector<std::string> EncodeKeyPath(const char* keyPath) {
    std::vector<std::string> components;
    std::string_view rest = keyPath ? keyPath : "";
    // "Software\\App\", with a doubled and a trailing backslash, gives "software" and "app". A '/'
    // does not separate; it is escaped within its level.
    while (!rest.empty()) {
        const size_t separator = rest.find('\\');
        const std::string_view level = rest.substr(0, separator);
        if (!level.empty()) components.push_back(EncodeName(level));
        if (separator == std::string_view::npos) break;
        rest.remove_prefix(separator + 1);
    }
    return components;
}

std::string ValueFileName(const char* valueName) {
    return kValuePrefix + EncodeName(valueName ? valueName : "");
}

// Temporary files count as well, so that leftovers of an interrupted write do not keep
// RegDeleteKeyA from removing the folder.
bool IsStoreFile(const std::string& fileName) {
    return !fileName.empty() && (fileName[0] == kValuePrefix || fileName[0] == kTemporaryPrefix);
}

ReadResult ReadValue(const std::filesystem::path& file, StoredValue& value) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::missing : ReadResult::unreadable;
    struct stat status {};
    ReadResult result = ReadResult::unreadable;
    // Checked before the buffer is allocated. A file of exactly 4 bytes is a valid empty value,
    // one of 3 is unreadable.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= static_cast<off_t>(kTypeFieldSize) &&
        static_cast<uint64_t>(status.st_size) - kTypeFieldSize <= UINT32_MAX) {
        BYTE header[kTypeFieldSize];
        std::vector<BYTE> data(static_cast<size_t>(status.st_size) - kTypeFieldSize);
        if (ReadAll(fd, header, sizeof header) && ReadAll(fd, data.data(), data.size())) {
            value.type = static_cast<DWORD>(header[0]) | static_cast<DWORD>(header[1]) << 8 |
                         static_cast<DWORD>(header[2]) << 16 | static_cast<DWORD>(header[3]) << 24;
            // Assigned only after both reads succeed, so the caller's value is unchanged on
            // failure.
            value.data = std::move(data);
            result = ReadResult::ok;
        }
    }
    ::close(fd);
    return result;
}

bool WriteValue(const std::filesystem::path& file, DWORD type, const BYTE* data, DWORD size) {
    // Placed beside the target because rename works only within one file system. Process id and
    // counter keep writers from sharing a file.
    const std::filesystem::path temporary =
        file.parent_path() / (kTemporaryPrefix + std::to_string(::getpid()) + "-" +
                              std::to_string(temporaryCounter.fetch_add(1)) + "-" + file.filename().string());
    // O_EXCL makes an existing file or link of that name a failure instead of writing into it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const BYTE header[kTypeFieldSize] = {static_cast<BYTE>(type), static_cast<BYTE>(type >> 8),
                                         static_cast<BYTE>(type >> 16), static_cast<BYTE>(type >> 24)};
    // fsync comes before the rename, so the final name is not given to data that has yet to reach
    // the disk.
    bool ok = WriteAll(fd, header, sizeof header) && WriteAll(fd, data, size) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace registry_store
