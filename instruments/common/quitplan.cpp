/*
 * Takes a quit through three phases over one list of steps: askAll collects the answers, saveAll
 * writes, actAll acts. The answers wait in m_answers between the phases, so the order that run()
 * uses matters. A refusal or a failed write ends in drop(), which leaves the questions in place
 * for another attempt.
 */
#include "quitplan.h"

#include <utility>

void QuitPlan::Answer::andThen(std::function<void()> next)
{
    if (!next)
        return;
    if (!act) {
        act = std::move(next);
        return;
    }
    act = [first = std::move(act), second = std::move(next)] {
        first();
        second();
    };
}

void QuitPlan::ask(Question question)
{
    if (question)
        m_questions.push_back(std::move(question));
}

void QuitPlan::then(std::function<void()> act)
{
    if (!act)
        return;
    m_questions.push_back([act = std::move(act)](Answer &answer) {
        // Copied, not moved: after a cancelled quit the same step is asked again.
        answer.act = act;
        return true;
    });
}

bool QuitPlan::askAll()
{
    m_answers.clear();
    m_answered = false;
    for (const Question &question : m_questions) {
        Answer answer;
        if (!question(answer)) {
            // This answer is not in m_answers yet, so drop() would not reach it.
            if (answer.kept)
                answer.kept();
            drop();
            return false;
        }
        m_answers.push_back(std::move(answer));
    }
    m_answered = true;
    return true;
}

bool QuitPlan::saveAll()
{
    for (Answer &answer : m_answers) {
        if (answer.save && !answer.save()) {
            drop();
            return false;
        }
        answer.save = nullptr; // written once, also when the acts wait
    }
    return true;
}

void QuitPlan::actAll()
{
    // Moved out first, so an act that calls back into the plan does not disturb this loop.
    std::vector<Answer> answers = std::move(m_answers);
    m_answers.clear();
    m_questions.clear();
    m_answered = false;
    for (Answer &answer : answers)
        if (answer.act)
            answer.act();
}

void QuitPlan::drop()
{
    std::vector<Answer> answers = std::move(m_answers);
    m_answers.clear();
    m_answered = false;
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if (it->kept)
            it->kept();
}

bool QuitPlan::run()
{
    if (!askAll() || !saveAll())
        return false;
    actAll();
    return true;
}
