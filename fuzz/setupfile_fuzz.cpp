// The set-up recall on a damaged file, over a binding that keeps only track
// bar positions: every position stays within its bar's range.

#include "fuzzinput.h"

#include "scope/setupfile.h"

#include <QMap>

#include <cstdlib>

namespace {

// Stands in for the windows during a recall: it reports a connected, visible scope with a
// generator, remembers flags, ignores commands and steps, and checks positions.
class Binding : public scope::SetupBinding
{
public:
    bool connected(scope::SetupWindow) const override { return true; }
    bool flag(const scope::SetupKey &k) const override { return flags.value(k.key); }
    void setFlag(const scope::SetupKey &k, bool down) override { flags[k.key] = down; }
    int position(const scope::SetupKey &k) const override { return k.minimum; }
    void setPosition(const scope::SetupKey &k, int v) override
    {
        // The range check happens here, at the moment of the call, so it also covers positions set
        // before a recall fails.
        if (v < k.minimum || v > k.maximum)
            std::abort();
    }
    void run(const scope::SetupKey &) override {}
    void step(scope::SetupStep) override {}
    bool scopeVisible() const override { return true; }
    bool spectrumMode() const override { return false; }
    bool recorderVisible() const override { return false; }
    bool genCreated() const override { return true; }
    double genFrequency() const override { return 1000; }
    double genAmplitude() const override { return 1; }
    void setGenerator(double, double, double) override {}

    // Keyed by the pointer, not the text it points to; a key never set reads as false.
    QMap<const char *, bool> flags;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::writeFile(data, size, QStringLiteral("fuzz.set"));
    // A new binding for each input, so no flag carries over from the run before.
    Binding binding;
    (void)scope::recallSetup(path, binding);
    return 0;
}
