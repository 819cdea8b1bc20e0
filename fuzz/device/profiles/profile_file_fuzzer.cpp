// Decodes a profile file, checks that a valid one encodes to the same bytes, and works on the
// records the way the keyboard does before an Apply and after reading its header.

#include <cstdlib>
#include <vector>

#include "device/profiles/profile_records.h"

namespace {

template <class Profile>
void Check(std::vector<std::uint8_t>& file, bool fixChecksum) {
    if (fixChecksum && file.size() == Profile::kSize) {
        const std::uint16_t sum =
            vt::wire::Sum16(Profile::kChecksumStart, std::span(file).first(Profile::kSize - 2));
        file[Profile::kSize - 2] = static_cast<std::uint8_t>(sum);
        file[Profile::kSize - 1] = static_cast<std::uint8_t>(sum >> 8);
    }
    auto profile = vt::profiles::DecodeProfile<Profile>(file);
    if (!profile) return;
    if (vt::profiles::EncodeProfile(*profile) != file) std::abort();
    if constexpr (std::is_same_v<Profile, vt::profiles::KeyboardProfile>) {
        profile->TakeModeRecords();
        profile->Normalise();
        if (!vt::profiles::DecodeProfile<Profile>(vt::profiles::EncodeProfile(*profile)))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> file(data + 1, data + size);
    if (data[0] & 2)
        Check<vt::profiles::PadProfile>(file, data[0] & 1);
    else
        Check<vt::profiles::KeyboardProfile>(file, data[0] & 1);
    return 0;
}
