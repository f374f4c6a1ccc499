// The bytes of log.txt: decoding them in pieces of any size gives what
// decoding them whole gives, and the entries they give, once written and
// read, stay the same through every further save and load.

#include "check.h"
#include "journal/logfile.h"

#include <cstddef>
#include <cstdint>

namespace {

const journal::LineClock fixedClock{[] { return QStringLiteral("01.02.2024"); },
                                    [] { return QStringLiteral("10:20:30"); }};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const journal::Loaded whole = journal::decodeJournal(bytes);
    FUZZ_CHECK(whole.entries.size() <= journal::capacity);
    for (const QString &entry : whole.entries) {
        FUZZ_CHECK(entry.size() <= journal::maxEntryLength);
        FUZZ_CHECK(!entry.contains(QChar(u'\r')) && !entry.contains(QChar(u'\n')));
        FUZZ_CHECK(!entry.contains(QChar(u'з')));
        FUZZ_CHECK(!entry.contains(QChar(u'\0')));
    }

    // The same bytes in pieces whose sizes come from the first byte.
    journal::JournalReader reader;
    const qsizetype step = size ? 1 + data[0] % 7 : 1;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        reader.feed(bytes.sliced(at, std::min(step, bytes.size() - at)));
    const journal::Loaded pieces = reader.finish();
    FUZZ_CHECK(pieces.entries == whole.entries);
    FUZZ_CHECK(pieces.report == whole.report);

    // Written once, the entries lose only what the code page cannot hold
    // (written as "?"); from then on they stay as they are.
    const QStringList once = journal::decodeJournal(journal::encodeJournal(whole.entries, fixedClock)).entries;
    FUZZ_CHECK(once.size() == whole.entries.size());
    const journal::Loaded twice = journal::decodeJournal(journal::encodeJournal(once, fixedClock));
    FUZZ_CHECK(twice.entries == once);
    FUZZ_CHECK(!twice.report.irregular());
    for (qsizetype i = 0; i < once.size(); ++i)
        if (!whole.entries.at(i).contains(QChar(0xFFFD)))
            FUZZ_CHECK(once.at(i) == whole.entries.at(i));
    return 0;
}
