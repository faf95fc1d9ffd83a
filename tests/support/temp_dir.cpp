/*
 * Creates a uniquely named folder under the system's temporary one and deletes it on destruction.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brovanta-test-XXXXXX").string();
    // mkdtemp overwrites the Xs in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Keeps removal failures from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
