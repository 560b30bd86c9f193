// Mends the Turtle files JUCE 7.0.5 writes into an LV2 bundle, so that hosts read
// the right values and the bundle validates against LV2's own vocabulary
// definitions (sord_validate):
//
// dsp.ttl
//  - Scale points of discrete parameters hold parameter values. JUCE writes them
//    normalised (0, 0.5, 1 for three choices) although the declared range is the
//    parameter's own (0..2), so a host picking a choice from the list set the wrong
//    one. Each value v becomes minimum + v * (maximum - minimum).
//  - Parameters carry no port-only properties: pg:group and lv2:portProperty apply
//    to ports. What they said moves into the parameter's range, where hosts look
//    for it on parameters: a toggle has range atom:Bool, a list of choices
//    atom:Int (the patched wrapper sends each value in that type, by the same
//    test, and accepts numbers of any kind). The parameter groups, no longer
//    referred to, go too.
//  - A toggle states no lv2:minimum and lv2:maximum: its range is false..true.
//    JUCE writes the numbers 0 and 1, which a host reading them as booleans
//    takes for false..false (Qtractor then can neither show nor set it on).
//  - The plug-in is declared a doap:Project, which its maintainer and release
//    entries belong to, and the maintainer's mailbox is a mailto: address.
// ui.ttl
//  - ui:noUserResize is a feature, not extension data (and the editor resizes);
//    opts:interface is extension data, not a feature.
// manifest.ttl
//  - The preset JUCE writes for each program is dropped when the program has no
//    name: it only selects the processor's placeholder program, through a state
//    property no vocabulary defines.
//
// Usage: FixLv2Bundle <bundle folder>   (rewrites the files in place; running it
// again on a fixed bundle changes nothing, because fixed bundles are marked)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::string marker = "# mended for hosts and validators";

using Lines = std::vector<std::string>;

bool startsWith (const std::string& s, const std::string& prefix) { return s.rfind (prefix, 0) == 0; }

bool contains (const std::string& s, const std::string& part) { return s.find (part) != std::string::npos; }

std::string trimmed (const std::string& s)
{
    const auto first = s.find_first_not_of (" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of (" \t");
    return s.substr (first, last - first + 1);
}

bool readLines (const std::string& path, Lines& lines)
{
    std::ifstream in (path);
    if (! in)
        return false;
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return true;
}

bool writeLines (const std::string& path, const Lines& lines)
{
    std::ofstream out (path, std::ios::trunc);
    for (const auto& line : lines)
        out << line << "\n";
    return static_cast<bool> (out);
}

// One Turtle statement as JUCE writes it: a subject at the start of a line, its
// predicates indented below, the last line ending with ".". Lines outside any
// statement (prefixes, comments, blank lines) are statements of their own.
struct Statement
{
    Lines lines;

    const std::string& subject() const { return lines.front(); }

    bool has (const std::string& line) const
    {
        for (const auto& l : lines)
            if (trimmed (l) == line)
                return true;
        return false;
    }
};

std::vector<Statement> splitStatements (const Lines& lines)
{
    std::vector<Statement> result;
    bool open = false;
    for (const auto& line : lines)
    {
        const auto text = trimmed (line);
        const bool startsSubject = ! open && ! text.empty() && text[0] != '@' && text[0] != '#'
                                   && line[0] != '\t' && line[0] != ' ';
        if (open)
            result.back().lines.push_back (line);
        else
            result.push_back ({ { line } });

        if (startsSubject)
            open = true;
        if (open && ! text.empty() && text.back() == '.')
            open = false;
    }
    return result;
}

Lines joinStatements (const std::vector<Statement>& statements)
{
    Lines lines;
    for (const auto& s : statements)
        lines.insert (lines.end(), s.lines.begin(), s.lines.end());
    return lines;
}

bool readNumberAfter (const std::string& line, const std::string& key, double& out)
{
    const auto pos = line.find (key);
    if (pos == std::string::npos)
        return false;
    try
    {
        out = std::stod (line.substr (pos + key.size()));
        return true;
    }
    catch (...)
    {
        return false;
    }
}

std::string formatValue (double v)
{
    const double whole = std::round (v);
    if (std::fabs (v - whole) < 1.0e-4)
        return std::to_string ((long long) whole);
    char text[64];
    std::snprintf (text, sizeof (text), "%.6g", v);
    return text;
}

// Scale points from normalised positions to the parameter's own values.
void rescaleScalePoints (Statement& parameter)
{
    double minimum = 0.0, maximum = 1.0;
    for (const auto& line : parameter.lines)
    {
        readNumberAfter (line, "lv2:minimum ", minimum);
        readNumberAfter (line, "lv2:maximum ", maximum);
    }

    const std::string key = "rdf:value ";
    for (auto& line : parameter.lines)
    {
        const auto pos = line.find (key);
        double normalised = 0.0;
        if (pos != std::string::npos && readNumberAfter (line, key, normalised))
        {
            const auto end = line.find (" ;", pos);
            line = line.substr (0, pos + key.size()) + formatValue (minimum + normalised * (maximum - minimum))
                   + (end != std::string::npos ? line.substr (end) : std::string());
        }
    }
}

// Drops lv2:minimum and lv2:maximum; when one of them ended the statement, the
// line before it ends it instead.
void dropNumericBounds (Statement& parameter)
{
    Lines kept;
    for (const auto& line : parameter.lines)
    {
        const auto text = trimmed (line);
        if (startsWith (text, "lv2:minimum ") || startsWith (text, "lv2:maximum "))
        {
            if (text.back() == '.' && ! kept.empty())
            {
                auto& previous = kept.back();
                const auto end = previous.find_last_not_of (" \t;");
                previous = previous.substr (0, end + 1) + " .";
            }
            continue;
        }
        kept.push_back (line);
    }
    parameter.lines = kept;
}

// Drops pg:group and lv2:portProperty from a parameter and states a toggle or a
// list of choices through its range. Collects the groups it referred to.
void moveToParameterRange (Statement& parameter, std::set<std::string>& groups)
{
    bool toggled = false, enumeration = false;
    Lines kept;
    for (const auto& line : parameter.lines)
    {
        const auto text = trimmed (line);
        if (startsWith (text, "pg:group "))
        {
            groups.insert (trimmed (text.substr (9, text.find (';') - 9)));
            continue;
        }
        if (startsWith (text, "lv2:portProperty "))
        {
            toggled = toggled || contains (text, "lv2:toggled");
            enumeration = enumeration || contains (text, "lv2:enumeration");
            continue;
        }
        kept.push_back (line);
    }

    const auto range = toggled ? "atom:Bool" : (enumeration ? "atom:Int" : "");
    for (auto& line : kept)
        if (*range != 0 && trimmed (line) == "rdfs:range atom:Float ;")
            line = "\trdfs:range " + std::string (range) + " ;";
    parameter.lines = kept;

    if (toggled)
        dropNumericBounds (parameter);
}

// The plug-in is a project; the maintainer's mailbox a mailto: address.
void fixPluginDescription (Statement& plugin)
{
    for (auto& line : plugin.lines)
    {
        if (trimmed (line) == "a lv2:Plugin ;")
            line = "\ta lv2:Plugin , doap:Project ;";

        const std::string mbox = "foaf:mbox <";
        const auto pos = line.find (mbox);
        if (pos != std::string::npos && line.compare (pos + mbox.size(), 7, "mailto:") != 0)
            line.insert (pos + mbox.size(), "mailto:");
    }
}

void fixDsp (Lines& lines)
{
    auto statements = splitStatements (lines);
    std::set<std::string> groups;
    for (auto& s : statements)
    {
        if (s.has ("a lv2:Parameter ;"))
        {
            rescaleScalePoints (s);
            moveToParameterRange (s, groups);
        }
        else if (s.has ("a lv2:Plugin ;"))
        {
            fixPluginDescription (s);
        }
    }

    std::vector<Statement> kept;
    for (auto& s : statements)
        if (groups.count (trimmed (s.subject())) == 0)
            kept.push_back (std::move (s));
    lines = joinStatements (kept);
}

// Removes `item` from the comma-separated objects of `predicate` (one object per
// line, the last ending with ";" or "."), keeping the list's terminator.
void removeListItem (Lines& lines, const std::string& predicate, const std::string& item)
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (trimmed (lines[i]) != predicate)
            continue;

        size_t end = i + 1;
        while (end < lines.size() && ! trimmed (lines[end]).empty() && trimmed (lines[end]).back() == ',')
            ++end;
        if (end >= lines.size())
            return;

        for (size_t j = i + 1; j <= end; ++j)
        {
            const auto text = trimmed (lines[j]);
            if (text.substr (0, text.size() - 1) != item + " ")
                continue;
            if (j == end) // the last object: the one before it takes over the terminator
            {
                if (j == i + 1)
                    return; // the only object; leave the list alone
                auto& previous = lines[j - 1];
                previous.back() = text.back();
            }
            lines.erase (lines.begin() + (long) j);
            return;
        }
    }
}

void fixUi (Lines& lines)
{
    removeListItem (lines, "lv2:extensionData", "ui:noUserResize");
    removeListItem (lines, "lv2:optionalFeature", "opts:interface");
}

void fixManifest (Lines& lines)
{
    auto statements = splitStatements (lines);
    std::vector<Statement> kept;
    for (auto& s : statements)
    {
        const bool namelessPreset = s.has ("a pset:Preset ;") && s.has ("rdfs:label \"\" ;");
        if (! namelessPreset)
            kept.push_back (std::move (s));
    }
    lines = joinStatements (kept);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: FixLv2Bundle <bundle folder>\n";
        return 2;
    }
    const std::string folder = std::string (argv[1]) + "/";

    struct File
    {
        const char* name;
        void (*fix) (Lines&);
        bool optional; // JUCE writes ui.ttl only for a plug-in with an editor
        Lines lines;
        bool found = false;
    };
    // dsp.ttl last: its marker says the whole bundle is done.
    File files[] { { "manifest.ttl", fixManifest, false, {} }, { "ui.ttl", fixUi, true, {} }, { "dsp.ttl", fixDsp, false, {} } };
    auto& dsp = files[2];

    for (auto& file : files)
    {
        file.found = readLines (folder + file.name, file.lines);
        if (! file.found && ! file.optional)
        {
            std::cerr << "cannot read " << folder << file.name << "\n";
            return 1;
        }
    }
    if (! dsp.lines.empty() && dsp.lines.front() == marker)
        return 0;

    for (auto& file : files)
    {
        if (! file.found)
            continue;
        file.fix (file.lines);
        if (&file == &dsp)
            file.lines.insert (file.lines.begin(), marker);
        if (! writeLines (folder + file.name, file.lines))
        {
            std::cerr << "cannot write " << folder << file.name << "\n";
            return 1;
        }
    }
    std::cout << "FixLv2Bundle: mended " << folder << "\n";
    return 0;
}
