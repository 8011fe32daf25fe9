#pragma once

// A close or a quit that asks several windows about what they hold unsaved.
// Every question is asked first, a Yes's file dialog included; nothing is
// written, given up, stopped or closed until the last answer is in. Cancel
// anywhere leaves every window, edit and run as it was, so the next attempt
// asks the same questions again. Once all are answered the chosen files are
// written (a write that fails is reported and, as Cancel, keeps everything
// else as it was), then each window does what its answer said, in the order
// the steps were added.

#include <functional>
#include <vector>

class QuitPlan
{
public:
    // What an answer does once the quit goes through.
    struct Answer
    {
        std::function<bool()> save; // a Yes's write; false when it failed (and was reported)
        std::function<void()> act;  // giving up edits, stopping runs, closing windows
        // Done instead when the quit does not go through: what asking changed
        // goes back (a hidden window brought forward to ask hides again).
        std::function<void()> kept;
        // Adds what follows the answer's own act.
        void andThen(std::function<void()> next);
    };
    // A window's question: fills the answer; false when the user kept things
    // (Cancel, or no file chosen for a Yes).
    using Question = std::function<bool(Answer &)>;

    // A step with a question; an empty one adds nothing.
    void ask(Question question);
    // A step without one: done when the quit goes through.
    void then(std::function<void()> act);

    // Asks every question in turn; false at the first Cancel, and then no
    // answer is kept.
    bool askAll();
    // The writes of the answers given; false at the first that fails.
    bool saveAll();
    // The acts, once: the plan is empty afterwards.
    void actAll();
    // All three; false when the quit did not go through.
    bool run();

    bool answered() const { return m_answered; }

private:
    // The answers given are dropped: each asking is undone, the last first.
    void drop();

    std::vector<Question> m_questions;
    std::vector<Answer> m_answers;
    bool m_answered = false;
};
