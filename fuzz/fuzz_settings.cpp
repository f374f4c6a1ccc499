// The bytes of tavrel.ini: any file gives four choices the controls take,
// and those choices are written as a file that reads back as the same.

#include "check.h"
#include "settings/settingsfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const settings::Choices read = settings::decode(bytes);
    for (std::int16_t check : {read.oneRoot, read.recordRoots, read.noSolveRecord})
        FUZZ_CHECK(check >= 0 && check <= 2);
    FUZZ_CHECK(read.rounding >= -1 && read.rounding <= 10);
    const QByteArray written = settings::encode(read);
    FUZZ_CHECK(written.size() == settings::fileSize);
    FUZZ_CHECK(settings::decode(written) == read);
    FUZZ_CHECK(settings::encode(settings::decode(written)) == written);
    // Only the first four bytes of each record count.
    if (bytes.size() >= settings::fileSize) {
        QByteArray changed = bytes.toByteArray();
        for (qsizetype i = 0; i < changed.size(); ++i)
            if (i % settings::recordSize >= 4 || i >= settings::fileSize)
                changed[i] = static_cast<char>(~changed[i]);
        FUZZ_CHECK(settings::decode(changed) == read);
    }
    return 0;
}
