/*
 * Turns the bytes of a show file into groups and scenes, and back again. Reader pulls lines
 * through LineCursor and descends from scenes to steps to levels, filling one result; the first
 * damage() call fixes the line and reason the user sees, and a false from a nested reader ends the
 * reading with what is complete so far. The lines carry no labels, so order alone gives them
 * meaning: encodeShowFile() and the Reader methods must change together. Loading runs from
 * readShowFile() through parseShowFile(), saving from writeShowFile() through encodeShowFile().
 */
#include "model/showfile.h"

#include "runtime/cp1252.h"
#include "runtime/numbers.h"
#include "runtime/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace showdeck {

namespace {

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

// Walks the lines of the file bytes: CR LF, LF or a lone CR end a line; the
// last line needs no line end.
class LineCursor
{
public:
    // Keeps pointers into bytes without a share in them, so the array must outlive the cursor and
    // the views that next() hands out.
    explicit LineCursor(const QByteArray &bytes)
        : m_pos(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
    {}

    bool next(std::string_view &line)
    {
        // A line end at the very end of the file opens no further line: a file of 5 CR LF has one
        // line, and the second call returns false.
        if (m_pos >= m_end)
            return false;
        const char *start = m_pos;
        const char *p = start;
        while (p < m_end && *p != '\n' && *p != '\r')
            ++p;
        line = std::string_view(start, static_cast<size_t>(p - start));
        if (p < m_end) {
            if (*p == '\r' && p + 1 < m_end && p[1] == '\n')
                ++p;
            ++p;
        }
        m_pos = p;
        ++m_line;
        return true;
    }

    int64_t lineNumber() const { return m_line; } // of the line last read
    size_t bytesLeft() const { return static_cast<size_t>(m_end - m_pos); }

private:
    const char *m_pos;
    const char *m_end;
    int64_t m_line = 0;
};

// The program's whole-number conversion, with a quick path for the plain
// digits that make up nearly every line of a show.
std::optional<int16_t> wholeNumber(std::string_view text)
{
    // Five digits stay far inside an int, so the sum cannot overflow. 32767 returns from here;
    // 32768, a sign, a blank or six digits go on to rt::wholeNumber(), which decides what else
    // counts as a number.
    if (!text.empty() && text.size() <= 5) {
        int v = 0;
        bool plain = true;
        for (char c : text) {
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            v = v * 10 + (c - '0');
        }
        if (plain && v <= 32767)
            return static_cast<int16_t>(v);
    }
    return rt::wholeNumber(text);
}

std::optional<bool> flag(std::string_view text)
{
    if (text == "True")
        return true;
    if (text == "False")
        return false;
    return rt::flag(text);
}

// The number at the start of the line (0 when there is none), rounded to 16 bits.
std::optional<int16_t> leadingNumber(std::string_view text)
{
    return rt::roundTo<int16_t>(rt::val(text));
}

QString text(std::string_view line)
{
    return rt::fromCp1252(QByteArray(line.data(), static_cast<qsizetype>(line.size())));
}

class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_lines(bytes)
    {}

    ShowFileReadResult read();

private:
    enum class Count { Ok, End, Bad };

    // Reads n lines into m_buf; false when the file ends first.
    bool take(int n)
    {
        for (int i = 0; i < n; ++i) {
            if (!m_lines.next(m_buf[i])) {
                damage(m_lines.lineNumber() + 1, QStringLiteral("the file ends early"));
                return false;
            }
        }
        return true;
    }
    Count count(int16_t &n);
    // Stores v in target, or reports the damage and leaves target as it was; a caller that ignores
    // the result goes on with its starting 0.
    bool field(int16_t &target, std::optional<int16_t> v, int line)
    {
        if (v)
            target = *v;
        else
            damage(lineOf(line), QStringLiteral("a value is not a number"));
        return v.has_value();
    }
    int64_t lineOf(int bufIndex, int taken) const { return m_lines.lineNumber() - taken + 1 + bufIndex; }
    int64_t lineOf(int bufIndex) const { return lineOf(bufIndex, m_taken); }
    bool takeRecord(int n)
    {
        m_taken = n;
        return take(n);
    }
    void damage(int64_t line, const QString &reason)
    {
        // The first damage wins: what follows may only be its consequence, and the user is shown a
        // single line.
        if (m_result.damagedLine != 0)
            return;
        m_result.status = ShowFileReadResult::Status::Damaged;
        m_result.damagedLine = line;
        m_result.reason = reason;
    }
    const QString &key(int64_t n)
    {
        while (static_cast<int64_t>(m_keys.size()) <= n)
            m_keys.push_back(QString::number(m_keys.size()));
        return m_keys[static_cast<size_t>(n)];
    }
    bool readGroups();
    bool readScenes();
    bool readSteps(Scene &scene, int16_t T);
    bool readLevels(SceneChannel &levels, int16_t C);

    LineCursor m_lines;
    std::string_view m_buf[5];
    int m_taken = 0;
    std::vector<QString> m_keys; // "0", "1", ... shared by every item of that number
    ShowFileReadResult m_result;
};

Reader::Count Reader::count(int16_t &n)
{
    std::string_view line;
    if (!m_lines.next(line)) {
        damage(m_lines.lineNumber() + 1, QStringLiteral("the file ends early"));
        return Count::End;
    }
    const auto v = wholeNumber(line);
    if (!v) {
        damage(m_lines.lineNumber(), QStringLiteral("a count is not a number"));
        return Count::Bad;
    }
    // Reported but still Ok: loops from 1 to n then do not run, so a count of -3 reads as no items
    // and the next line is taken for whatever follows the list.
    if (*v < 0)
        damage(m_lines.lineNumber(), QStringLiteral("a count is negative"));
    n = *v;
    return Count::Ok;
}

ShowFileReadResult Reader::read()
{
    // Something that does not start with a group count is no show file:
    // nothing of it is applied.
    std::string_view first;
    if (!m_lines.next(first)) {
        m_result.status = ShowFileReadResult::Status::Unreadable;
        m_result.reason = QStringLiteral("The file is empty.");
        return std::move(m_result);
    }
    const auto F = wholeNumber(first);
    if (!F || *F < 0) {
        m_result.status = ShowFileReadResult::Status::Unreadable;
        m_result.reason = QStringLiteral("The file is not a show file.");
        return std::move(m_result);
    }
    // The count alone must not decide how much memory is taken. Three lines with CR LF need at
    // least 6 bytes, so 30000 groups claimed with 60 bytes left reserve room for 10.
    m_result.show.fixtures.reserve(static_cast<size_t>(std::min<int64_t>(*F, m_lines.bytesLeft() / 6)));
    for (int16_t g = 1; g <= *F; ++g) {
        if (!takeRecord(3))
            return std::move(m_result);
        int16_t channels = 0;
        int16_t numberOf = 0;
        // The results are not checked: all three lines are already taken, so a number that fails
        // leaves 0 in the group and the next group still starts at the right line.
        field(channels, leadingNumber(m_buf[1]), 1);
        field(numberOf, leadingNumber(m_buf[2]), 2);
        m_result.show.fixtures.Add(key(g - 1), text(m_buf[0]), channels, numberOf, 0);
    }
    if (!readScenes())
        return std::move(m_result);

    // The writer ends with the last level; anything else after it is ignored.
    std::string_view rest;
    while (m_lines.next(rest)) {
        // Blank lines at the end pass unnoticed. The first other line marks the file as damaged,
        // yet everything read before it stays in the result.
        if (!rest.empty()) {
            damage(m_lines.lineNumber(), QStringLiteral("unexpected lines after the last scene were ignored"));
            break;
        }
    }
    return std::move(m_result);
}

bool Reader::readScenes()
{
    int16_t S = 0;
    if (count(S) != Count::Ok)
        return false;
    Scenes &scenes = m_result.show.scenes;
    scenes.reserve(static_cast<size_t>(std::max<int16_t>(S, 0)));
    for (int16_t s = 1; s <= S; ++s) {
        // Line 1 repeats S and is not needed.
        if (!takeRecord(3))
            return false;
        const QString name = text(m_buf[1]);
        int16_t loops = 0;
        // Must come before count(T), which reads another line and would shift what lineOf()
        // reports. A bad loop count leaves 0 and the scene is still read.
        field(loops, wholeNumber(m_buf[2]), 2);
        int16_t T = 0;
        if (count(T) != Count::Ok)
            return false; // the scene's steps cannot be found: it is left out
        // Added before its steps are read, so that readSteps() fills it in place: a file cut in
        // step 3 of 5 leaves steps 1 and 2, while one cut in step 1 has the scene removed again
        // below.
        const ScenePtr scene = scenes.Add(key(s), name);
        scene->Loops = loops;
        if (!readSteps(*scene, T)) {
            // Kept with its whole steps; with none of them it is left out.
            if (T > 0 && scene->Steps()->Count() == 0)
                scenes.Remove(scenes.Count());
            return false;
        }
    }
    return true;
}

bool Reader::readSteps(Scene &scene, int16_t T)
{
    Steps &steps = *scene.Steps();
    steps.reserve(static_cast<size_t>(std::min<int64_t>(std::max<int16_t>(T, 0), m_lines.bytesLeft() / 3)));
    for (int16_t t = 1; t <= T; ++t) {
        int16_t C = 0;
        if (count(C) != Count::Ok)
            return false;
        if (!takeRecord(2))
            return false;
        // A step is kept only with all its levels: half a look is no step.
        auto step = std::make_shared<SceneStep>();
        step->FadeTime = text(m_buf[0]);
        step->WaitTime = text(m_buf[1]);
        if (!readLevels(*step->SceneChannel(), C))
            return false;
        // Reached only after readLevels() succeeded. The step that Add() returns is then given the
        // level list filled above.
        const SceneStepPtr added = steps.Add(key(t), step->FadeTime, step->WaitTime);
        added->setSceneChannel(step->SceneChannel());
    }
    return true;
}

bool Reader::readLevels(SceneChannel &levels, int16_t C)
{
    // Four lines of one character, an empty one and five one-byte line ends make 9 bytes, so a
    // count of 30000 with 900 bytes left reserves 100; a negative count reserves none.
    levels.reserve(static_cast<size_t>(std::min<int64_t>(std::max<int16_t>(C, 0), m_lines.bytesLeft() / 9)));
    for (int16_t k = 1; k <= C; ++k) {
        if (!takeRecord(5))
            return false;
        // A level that does not read ends the show there, as a cut file
        // does: a level made up in its place would reach the lights.
        int16_t value = 0;
        int16_t dif = 0;
        int16_t prev = 0;
        if (!field(value, wholeNumber(m_buf[0]), 0))
            return false;
        const auto changed = flag(m_buf[1]);
        if (!changed) {
            damage(lineOf(1), QStringLiteral("a value is not True or False"));
            return false;
        }
        if (!field(dif, wholeNumber(m_buf[2]), 2) || !field(prev, wholeNumber(m_buf[3]), 3))
            return false;
        // Only reported: the four values of the level were read, so it is kept and reading goes on
        // with the line after this one.
        if (!m_buf[4].empty())
            damage(lineOf(4), QStringLiteral("an empty line is missing"));
        levels.Add(key(k), value, *changed, dif, prev);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

class Writer
{
public:
    void number(int64_t v)
    {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        m_out.append(buf, static_cast<qsizetype>(r.ptr - buf));
        m_out.append("\r\n", 2);
    }
    void line(const QString &s)
    {
        QByteArray bytes = rt::toCp1252(s);
        // A line break inside a text would shift every line after it: the
        // file could not be read back. It is written as a space.
        bytes.replace('\r', ' ').replace('\n', ' ');
        m_out.append(bytes);
        m_out.append("\r\n", 2);
    }
    void flag(bool f) { f ? m_out.append("True\r\n", 6) : m_out.append("False\r\n", 7); }
    void empty() { m_out.append("\r\n", 2); }
    void reserve(qsizetype n) { m_out.reserve(n); }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

} // namespace

QString ShowFileReadResult::message(const QString &path) const
{
    const QString name = QFileInfo(path).fileName();
    switch (status) {
    case Status::Ok:
        return {};
    case Status::Damaged:
        return QStringLiteral("The show file %1 is damaged at line %2: %3. The show was loaded as far as it is "
                              "complete.")
            .arg(name)
            .arg(damagedLine)
            .arg(reason);
    case Status::Unreadable:
        return QStringLiteral("The show file %1 could not be opened. %2").arg(name, reason);
    }
    return {};
}

ShowFileReadResult readShowFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowFileReadResult r;
        r.status = ShowFileReadResult::Status::Unreadable;
        r.reason = f.errorString() + QLatin1Char('.');
        return r;
    }
    const QByteArray bytes = f.readAll();
    // A read that fails midway leaves only part of the bytes, which would parse like a cut file.
    // Checking first makes it unreadable, so nothing of it is applied.
    if (f.error() != QFileDevice::NoError) {
        ShowFileReadResult r;
        r.status = ShowFileReadResult::Status::Unreadable;
        r.reason = f.errorString() + QLatin1Char('.');
        return r;
    }
    return parseShowFile(bytes);
}

ShowFileReadResult parseShowFile(const QByteArray &bytes)
{
    return Reader(bytes).read();
}

QByteArray encodeShowFile(const DMXname &fixtures, const Scenes &scenes)
{
    // Size of the levels, the bulk of the file, so the buffer grows once.
    qsizetype levels = 0;
    for (const ScenePtr &scene : scenes)
        for (const SceneStepPtr &step : *scene->Steps())
            levels += step->SceneChannel()->Count();

    Writer w;
    // 20 bytes a level is an estimate: 0, True, 0, 0 takes 17 with its line ends and the empty
    // line, 255, False, 128, 127 takes 24. The buffer still grows when this is too little.
    w.reserve(levels * 20 + 4096);
    w.number(fixtures.Count());
    for (const DMXfilenamePtr &group : fixtures) {
        w.line(group->FileName);
        w.number(group->Channels);
        w.number(group->NumberOf);
    }
    const int32_t S = scenes.Count();
    w.number(S);
    for (const ScenePtr &scene : scenes) {
        // The scene count again, before each scene. readScenes() takes this line together with the
        // name and the loops and skips its value; leaving it out would shift every line after it.
        w.number(S);
        w.line(scene->SceneName);
        w.number(scene->Loops);
        const StepsPtr steps = scene->Steps();
        w.number(steps->Count());
        for (const SceneStepPtr &step : *steps) {
            const SceneChannelPtr channel = step->SceneChannel();
            w.number(channel->Count());
            w.line(step->FadeTime);
            w.line(step->WaitTime);
            for (const SlidersPtr &level : *channel) {
                // Five lines in the order readLevels() takes them. The empty one closes the level;
                // without it the next level's value would be read in its place.
                w.number(level->ChannelValue);
                w.flag(level->Changed);
                w.number(level->Dif);
                w.number(level->Prev);
                w.empty();
            }
        }
    }
    return w.take();
}

bool writeShowFile(const QString &path, const DMXname &fixtures, const Scenes &scenes, QString *error)
{
    return rt::writeFileAtomic(path, encodeShowFile(fixtures, scenes), error);
}

} // namespace showdeck
