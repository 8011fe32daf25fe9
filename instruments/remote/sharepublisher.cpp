/*
 * Shares the scope's last acquisition with other programs through a block of integer slots.
 * openShareBlocks() comes first and settles whether this copy uses the two blocks at all;
 * publishShareData() then writes the DSO block, and does nothing without its claim. The two lookup
 * functions turn the scope's codes into plain units for the readers.
 */
#include "remote/sharepublisher.h"

#include "scope/globals.h"
#include "sharedmem/sharedblock.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace remote {

int32_t sampleRateFor(uint8_t timeCode, bool gsMode)
{
    if (gsMode)
        return 1000000000;
    // Rows run from the fastest rate to the slowest, not by code, hence the linear search: 0x59
    // gives 625000, and 0x01 matches no row and gives 0.
    static constexpr std::array<std::pair<uint8_t, int32_t>, 15> kRates{{
        {0x00, 50000000}, {0x20, 25000000}, {0x5E, 12500000}, {0x55, 6250000}, {0x5C, 2500000},
        {0x5A, 1250000},  {0x59, 625000},   {0x58, 250000},   {0x52, 125000},  {0x51, 62500},
        {0x50, 25000},    {0x42, 12500},    {0x41, 6250},     {0x40, 2500},    {0x5D, 1250},
    }};
    for (const auto &[code, rate] : kRates)
        if (code == timeCode)
            return rate;
    return 0;
}

int32_t fullScaleMillivolts(uint8_t code)
{
    // Code 6 gives 40, which is eight divisions of 5 mV.
    switch (code) {
    case 6: return 40;
    case 22: return 120;
    case 14: return 400;
    case 30: return 1200;
    case 13: return 4000;
    case 29: return 12000;
    case 11: return 40000;
    case 27: return 120000;
    default: return 0;
    }
}

namespace {

QString shownName(const platform::SharedBlock &block)
{
    QString name = QString::fromStdString(block.name());
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

const QString &withoutRemoteLine()
{
    static const QString line = QStringLiteral("The oscilloscope runs without remote control.");
    return line;
}

QString servedElsewhereNotice(const platform::SharedBlock &dso, const platform::SharedBlock &mailbox)
{
    return QStringLiteral("Another copy of the program is running and serves the shared memory \"%1\" and "
                          "\"%2\".\nRemote control stays with that copy.\n")
               .arg(shownName(dso), shownName(mailbox))
        + withoutRemoteLine();
}

} // namespace

ShareBlocksOpened openShareBlocks(platform::SharedBlock &dso, platform::SharedBlock &mailbox)
{
    // A foreign block is not a failure yet: both blocks are tried first, so that one notice can
    // name both.
    if (!dso.open() && !dso.foreign())
        return {};
    if (!mailbox.open() && !mailbox.foreign()) {
        // A failed start leaves neither block open.
        dso.close();
        return {};
    }
    if (dso.foreign() || mailbox.foreign()) {
        dso.close();
        mailbox.close();
        QString notice;
        QStringList paths;
        for (const platform::SharedBlock *block : {&dso, &mailbox}) {
            if (!block->foreign())
                continue;
            notice += QStringLiteral("The shared memory \"%1\" belongs to the user \"%2\".\n")
                          .arg(shownName(*block), QString::fromStdString(block->ownerName()));
            paths << QString::fromStdString(block->path());
        }
        // A killed copy's blocks stay until someone removes them, and only
        // their owner (or root) may: we can neither tell nor free them.
        const bool both = paths.size() > 1;
        notice += QStringLiteral("%1 may be in use by that user's copy of the program, or left over from one that "
                                 "was killed. When no copy of theirs runs, that user or root frees %2 with:\n")
                      .arg(both ? QStringLiteral("They") : QStringLiteral("It"),
                           both ? QStringLiteral("them") : QStringLiteral("it"));
        notice += QStringLiteral("rm ") + paths.join(QLatin1Char(' ')) + QLatin1Char('\n');
        notice += withoutRemoteLine();
        return {ShareBlocksOpened::NoRemote, notice};
    }
    // The claim dies with the copy that held it: a crashed run leaves the
    // blocks to the next start.
    if (!dso.claim() || !mailbox.claim()) {
        // Missing either claim gives up both blocks, so data and commands are not split between
        // two copies.
        dso.close();
        mailbox.close();
        return {ShareBlocksOpened::NoRemote, servedElsewhereNotice(dso, mailbox)};
    }
    // Comes after both claims, as zeroing any earlier could wipe the data of the copy that serves.
    dso.fill(0, kPublishedSlots, 0);
    return {ShareBlocksOpened::Open, {}};
}

void publishShareData(const InstrumentGlobals &g, platform::SharedBlock &block)
{
    // Only the copy that serves the block publishes.
    if (!block.claim())
        return;
    // Lives to the end of the function, so all the slot writes below fall within it.
    const platform::SharedBlock::Batch batch(block);
    const int32_t rate = sampleRateFor(g.TimeCode, g.GsMode);
    const int half = InstrumentGlobals::kHalf;
    const auto copyHalf = [&](int slot, int from) {
        // The clamp covers a short or empty sample buffer, and zeros fill the rest so that no
        // older samples remain. With a half of 4096, 5000 samples fill the first half and put 904
        // samples and 3192 zeros in the second.
        const int have = std::clamp(static_cast<int>(g.Samples.size()) - from, 0, half);
        if (have > 0)
            block.setSlots(slot, g.Samples.data() + from, have);
        if (have < half)
            block.fill(slot + have, half - have, 0);
    };
    block.setSlot(kSlotRate2, rate);
    block.setSlot(kSlotScale2, fullScaleMillivolts(g.AttCh2));
    // Readers get the zero level counted from the other end: 100 is published as 155.
    block.setSlot(kSlotZero2, 255 - g.ZeroCh2);
    // Channel 2 has the first half of Samples and channel 1 the second, the same order as in the
    // block.
    copyHalf(kSlotSamples2, 0);
    block.setSlot(kSlotRate1, rate);
    block.setSlot(kSlotScale1, fullScaleMillivolts(g.AttCh1));
    block.setSlot(kSlotZero1, 255 - g.ZeroCh1);
    copyHalf(kSlotSamples1, half);
    block.setSlot(kSlotPresent, 1);
}

} // namespace remote
