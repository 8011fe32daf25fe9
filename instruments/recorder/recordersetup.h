#pragma once

// The recorder's part of the set-up files: its buttons, track bars and
// marker items by key, and the recall steps that switch between the
// recorder and the scope. The scope's own binding hands the recorder's keys
// and steps to this one.

#include "scope/setupfile.h"

#include <functional>

class TForm1_rec;

class RecorderSetupBinding : public scope::SetupWindowKeys
{
public:
    explicit RecorderSetupBinding(TForm1_rec &form)
        : m_f(form)
    {}

    // "Transient Recorder" of the scope (the recall's ShowRecorder step).
    std::function<void()> showRecorder;

    bool flag(const scope::SetupKey &key) const override;
    void setFlag(const scope::SetupKey &key, bool down) override;
    int position(const scope::SetupKey &key) const override;
    void setPosition(const scope::SetupKey &key, int value) override;
    void run(const scope::SetupKey &key) override;
    void step(scope::SetupStep step) override;
    bool visible() const override;

private:
    TForm1_rec &m_f;
};
