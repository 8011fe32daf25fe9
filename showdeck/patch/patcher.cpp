#include "patch/patcher.h"

void Patcher::PatchFixture(const QString &folder, const QString &fileName, int count, int typedStart)
{
    m_host.setBusy(true);
    m_host.hideStripViewport();
    // A refusal of an earlier patch must not make this one look refused.
    m_state.InsertFailed = false;

    int patched = 0;
    auto refuse = [&](const QString &message) {
        m_host.setBusy(false);
        // The show keeps exactly the fixtures that are in the strip.
        if (patched == 0)
            m_host.removeLastGroup();
        else
            m_host.setLastGroupNumberOf(patched);
        // Open tells what became of every group in one message at its end.
        if (!m_loading)
            m_host.showMessage(message);
        m_state.InsertFailed = true;
    };

    const auto record = readPatchFixture(folder, fileName);
    if (!record) {
        refuse(unreadableFixtureMessage(fileName));
        return;
    }
    const int channels = record->channelCount();
    m_state.FixtureChannelCount = int16_t(channels);
    m_host.setLastGroupChannels(channels);

    for (int i = 0; i < count; ++i) {
        if (!fitsUniverse(m_state.UsedChannels, channels)) {
            refuse(overLimitMessage());
            return;
        }
        if (!m_loading) {
            if (const auto k = firstTakenChannel(typedStart, channels, m_host.earlierGroups())) {
                refuse(channelTakenMessage(*k));
                return;
            }
        }
        patchOne(*record);
        ++patched;
    }
    m_host.showStageAndViewport();
    m_host.setBusy(false);
}

void Patcher::patchOne(const PatchFixtureRecord &record)
{
    const int f = m_host.fixtureCount();
    const int first = m_state.UsedChannels;
    const PatchedFixture fx = planFixture(record, f, first);
    m_previews.prepare(f, fx.preview);
    m_host.addFixtureControls(f, fx.name);
    m_state.UsedChannels = int16_t(m_state.UsedChannels + record.channelCount());

    // Every fixture after the first starts one gap further right.
    const auto offset = [f](int m) { return strip::columnOffset(m, f); };
    for (const PatchedChannel &ch : fx.channels) {
        const int m = ch.stripIndex;
        m_host.addStripColumn(m, offset(m));
        m_host.setChannelIcon(ch.function, m);
        m_host.setChannelTooltip(m, ch.name);
        // The presets are in place before the first fader event of the channel.
        m_host.setChannelPresets(m + 1, ch.presets);
        m_host.setFaderValue(m, ch.initialValue);
    }

    // The fader events may have touched the state; these hold at the end.
    if (FixturePreviewState *s = m_previews.at(f)) {
        if (!s->HasDimmer)
            s->DimmerLevel = 255;
        if (!s->HasShutter) {
            s->LightOn = true;
            s->BeamVisible = true;
        }
    }

    const double iconLeft = strip::element0(strip::Part::Image1).left;
    const int last = first + record.channelCount() - 1;
    const strip::Box label = strip::fixtureLabel(iconLeft + offset(first), iconLeft + offset(last));
    const strip::Box picture = strip::previewPicture(label);
    m_host.placeFixture(f, label, picture, strip::stageWidth(label, picture));
}
