/*
 * Works out as plain values what a fixture will put into the strip, without touching the strip
 * itself. planFixture goes through the channels in file order, gives them consecutive fader
 * indexes and gathers from their presets what the preview needs to know. The limit checks and
 * message texts stand apart from it, so a caller can refuse a fixture before planning it.
 */
#include "patch/patchplan.h"

#include "library/fixturedefinition.h"
#include "patch/faderevent.h"

using namespace fixturetables;

PatchedFixture planFixture(const PatchFixtureRecord &record, int fixtureIndex, int firstStrip)
{
    PatchedFixture fx;
    fx.fixtureIndex = fixtureIndex;
    fx.name = record.Name;
    const auto owner = int16_t(fixtureIndex);
    FixturePreviewState &pv = fx.preview;
    // A fresh first fixture shows colour 1, as at program start.
    pv.FixtureColor = fixtureIndex == 0 ? 1 : 0;

    // The colour and gobo counters run over the whole fixture: the preview
    // cycles through all of its colours and gobos.
    int16_t colors = 0;
    // Declared outside the channel loop on purpose: if one channel has 4 gobos, the first gobo of
    // the next channel gets number 5.
    int16_t gobos = 0;
    int m = firstStrip;
    for (const PatchChannelRecord &rc : record.Channels) {
        PatchedChannel ch;
        ch.stripIndex = m;
        ch.function = rc.Function;
        ch.name = rc.Name;
        // Fader indexes start at 0 and DMX channels at 1, so index 4 is channel 5.
        const auto channelNumber = int16_t(m + 1);
        switch (rc.Function) {
        case FunctionPan:
        case FunctionTilt:
        case FunctionPanTiltSpeed: {
            const char *code = rc.Function == FunctionPan ? "1000" : rc.Function == FunctionTilt ? "2000" : "3000";
            // One preset covers the whole fader range, whatever presets the record holds for this
            // channel.
            ch.presets.push_back({0, 255, QString::fromLatin1(code), owner, 0, 0, 0, 0});
            // Pan and tilt start at 127, the middle of 0 to 255, and speed starts at 0.
            ch.initialValue = rc.Function == FunctionPanTiltSpeed ? 0 : 127;
            break;
        }
        default:
            for (const PatchPresetRecord &rp : rc.Presets) {
                PatchedPreset p{rp.StartLevel, rp.EndLevel, rp.Effect, owner, 0, 0, 0, 0};
                const int v = faderevent::effectValue(rp.Effect);
                if (isColorEffect(v)) {
                    // Counted up before it is stored, so the first colour is 1 and 0 marks a
                    // preset that is no colour. When several channels carry colours, ColorChannel
                    // ends as the last of them.
                    p.ColorCounter = ++colors;
                    pv.ColorChannel = channelNumber;
                } else if (v == EffectColorRotationWheel) {
                    // Takes the count reached so far: with three colours listed before the wheel
                    // preset it is 3.
                    p.TotalColors = colors;
                } else if (isGoboEffect(v)) {
                    p.GoboCounter = ++gobos;
                    pv.HasGobo = true;
                    pv.GoboChannel = channelNumber;
                } else if (v == EffectShutterClose) {
                    // Only noted here; light and beam are settled after the loop, because a
                    // shutter preset may come as late as the last channel.
                    pv.HasShutter = true;
                } else if (v == EffectDimmer) {
                    pv.HasDimmer = true;
                } else if (v == EffectGoboRotationWheel) {
                    p.TotalGobos = gobos;
                }
                ch.presets.push_back(std::move(p));
            }
            // Holds for a channel without presets too.
            ch.initialValue = 255;
            break;
        }
        fx.channels.push_back(std::move(ch));
        ++m;
    }
    // Without a dimmer the fixture is at full level; with one it stays dark
    // until its dimmer fader moves. Without a shutter to close it the beam is on.
    pv.DimmerLevel = pv.HasDimmer ? 0 : 255;
    pv.LightOn = !pv.HasShutter;
    pv.BeamVisible = !pv.HasShutter;
    return fx;
}

bool fitsUniverse(int usedChannels, int fixtureChannels)
{
    // The universe may be filled exactly: 500 used channels and 12 more fit, 501 and 12 do not.
    return fixtureChannels >= 0 && usedChannels >= 0 && usedChannels + fixtureChannels <= UniverseChannels;
}

std::optional<int> firstTakenChannel(int start, int channels, const std::vector<PatchedGroup> &groups)
{
    // Groups are tested in the order given, so with several overlaps the result comes from the
    // first such group, not from the lowest channel.
    for (const PatchedGroup &g : groups) {
        // The first channel of start..start+channels-1 inside g, if any.
        const int lo = std::max(start, g.startChannel);
        // Both ends are inclusive. Start 10 with 8 channels covers 10 to 17, and a group at 15
        // with 6 channels covers 15 to 20; lo is 15, hi is 17, and 15 is returned. A group with 0
        // channels ends before it starts and never overlaps.
        const int hi = std::min(start + channels - 1, g.startChannel + g.channels - 1);
        if (lo <= hi)
            return lo;
    }
    return std::nullopt;
}

QString overLimitMessage()
{
    return QStringLiteral("You are over the available 512 channels!");
}

QString noFreeChannelMessage()
{
    return QStringLiteral("All 512 DMX channels are in use: there is no free channel for another fixture.");
}

QString channelTakenMessage(int channel)
{
    return QStringLiteral("Channel %1 is already taken. Please choose another Start Channel").arg(channel);
}

QString unreadableFixtureMessage(const QString &fileName)
{
    return QStringLiteral("The fixture file \"%1\" is missing or damaged and cannot be patched!").arg(fileName);
}
