/*
 * Makes a uniquely named folder and deletes it with its contents when the object goes.
 */
#include "temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace vt::test {

TempDir::TempDir() {
    const char* base = std::getenv("VT_TEST_TMP");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "vt-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Gives the owner back rights a test may have removed, which would block deletion; the error
    // code keeps the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

}  // namespace vt::test
