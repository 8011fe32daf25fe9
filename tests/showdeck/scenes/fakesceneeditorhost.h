/*
 * Lets a SceneWizard run without a window. The wizard reads and writes its controls through the
 * overridden calls, and these only touch the public fields, which a test can fill beforehand and
 * compare afterwards. No override calls back into the wizard, so a test has to call the wizard's
 * handlers itself; deleteRow() is the one method here that does so.
 */
#pragma once

// The scene editor's controls as plain values: faders whose writes mark them
// touched (as the fader event does), panels with positions, text boxes,
// grid and drop-down rows, and the captions of the scene buttons.

#include "scenes/scenewizard.h"

#include <QPoint>
#include <QStringList>

#include <map>
#include <vector>

class FakeSceneEditorHost : public showdeck::SceneEditorHost
{
public:
    std::vector<showdeck::FaderReading> faders;
    // Accepted writes in call order. A write the owner refused and a move by moveFader() leave no
    // entry, so the list holds just what came through writeFader().
    std::vector<std::pair<int, int16_t>> faderWrites;
    std::map<showdeck::WizardPanel, bool> visible;
    std::map<showdeck::WizardPanel, QPoint> position;
    QString name, loops, fade = "00:00.0", wait = "00:00.0";
    int spinnerResets = 0;
    int sceneButtonReleases = 0;
    std::vector<QStringList> gridRows;
    int currentRow = -1;
    std::vector<QString> stepRows;
    int chosenStep = -1;
    bool stepColumn0Hidden = false;
    QString boundColumn;
    std::vector<QString> buttons;
    int patched = -1; // channels patched; -1: one per fader
    QStringList told;
    QStringList asked;
    std::vector<bool> answers; // given in turn; No when none is left

    bool shown(showdeck::WizardPanel p) const
    {
        // A lookup with find() adds no entry, so a panel that was neither shown nor hidden reads
        // as hidden and stays out of the map.
        const auto it = visible.find(p);
        return it != visible.end() && it->second;
    }
    // The panels shown, in enum order.
    std::vector<showdeck::WizardPanel> shownPanels() const
    {
        std::vector<showdeck::WizardPanel> out;
        for (const auto &[p, v] : visible)
            if (v)
                out.push_back(p);
        return out;
    }
    void setFaders(std::initializer_list<int16_t> values)
    {
        faders.clear();
        for (int16_t v : values)
            faders.push_back({v, false});
    }
    // Plays the user's hand: it asks no owner and logs no write. The index is not checked, so i
    // must be below faderCount().
    void moveFader(int i, int16_t v) { faders[size_t(i)] = {v, true}; }

    int faderCount() const override { return int(faders.size()); }
    showdeck::FaderReading fader(int index) const override { return faders.at(size_t(index)); }
    // As the strip does: the owner is asked where the level is written.
    const showdeck::FaderOwner *owner = nullptr;
    bool writeFader(const showdeck::FaderKey &who, int index, int16_t value) override
    {
        // With no owner set every write passes. The check comes before the log and the level, so a
        // refused write changes nothing.
        if (owner && !owner->mayWrite(who.writer(), index))
            return false;
        faderWrites.emplace_back(index, value);
        faders.at(size_t(index)) = {value, true};
        return true;
    }
    int patchedChannels() const override { return patched < 0 ? int(faders.size()) : patched; }
    void tell(const QString &text) override { told << text; }
    bool ask(const QString &text) override
    {
        // The count is taken before this question is added, so question n gets answer n: with
        // answers {true} the first ask() returns Yes and the second No. Texts given to tell() do
        // not count.
        const size_t n = size_t(asked.size());
        asked << text;
        return n < answers.size() && answers[n];
    }
    void clearFaderTags() override
    {
        for (auto &f : faders)
            f.touched = false;
    }
    void showPanel(showdeck::WizardPanel p) override { visible[p] = true; }
    void hidePanel(showdeck::WizardPanel p) override { visible[p] = false; }
    // Copies the position as it is now; a later move of the other panel is not followed. A panel
    // without a position counts as (0, 0).
    void placePanel(showdeck::WizardPanel p, showdeck::WizardPanel other) override { position[p] = position[other]; }
    QString nameText() const override { return name; }
    void setNameText(const QString &t) override { name = t; }
    QString loopsText() const override { return loops; }
    void setLoopsText(const QString &t) override { loops = t; }
    QString fadeText() const override { return fade; }
    void setFadeText(const QString &t) override { fade = t; }
    QString waitText() const override { return wait; }
    void setWaitText(const QString &t) override { wait = t; }
    void resetTimeSpinners() override { ++spinnerResets; }
    void releaseSceneButton() override { ++sceneButtonReleases; }
    int gridRow() const override { return currentRow; }
    void setGridRow(int row) override { currentRow = row; }
    int gridRowCount() const override { return int(gridRows.size()); }
    void addGridRow(const QString &text) override
    {
        // Tabs part the cells: "1\tIntro" gives a row of two. setGridCell() cannot widen it later.
        gridRows.push_back(text.split('\t'));
        // The first row added to an empty grid becomes the current one; later rows leave the
        // choice alone.
        if (currentRow < 0)
            currentRow = 0;
    }
    void setGridCell(int row, int column, const QString &text) override
    {
        // A row or column outside the grid is ignored, not added.
        if (row >= 0 && size_t(row) < gridRows.size() && column >= 0 && column < gridRows[size_t(row)].size())
            gridRows[size_t(row)][column] = text;
    }
    int stepRow() const override { return chosenStep; }
    void clearStepRows() override
    {
        stepRows.clear();
        chosenStep = -1;
    }
    void addStepRow(const QString &text) override { stepRows.push_back(text); }
    // Only column 0 is remembered, and once hidden it stays so.
    void hideStepColumn(int column) override { stepColumn0Hidden = stepColumn0Hidden || column == 0; }
    void setStepBoundColumn(const QString &n) override { boundColumn = n; }
    std::vector<QString> sceneButtonCaptions() const override { return buttons; }
    void setSceneButtons(const std::vector<QString> &captions) override { buttons = captions; }
    void removeSceneButton(int index) override
    {
        if (index >= 0 && size_t(index) < buttons.size())
            buttons.erase(buttons.begin() + index);
    }

    // What the grid does when the user deletes the current row.
    void deleteRow(showdeck::SceneWizard &wizard)
    {
        if (!wizard.canDeleteRow() || currentRow < 0)
            return;
        // The row goes first, because the wizard is told of a deletion that has already happened.
        // currentRow keeps its number: after deleting row 1 of three, it points at the former row
        // 2.
        gridRows.erase(gridRows.begin() + currentRow);
        wizard.Grid_RowDeleted();
    }
};
