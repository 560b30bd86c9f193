// Rewrites the scale points of discrete parameters in a JUCE 7 LV2 bundle's
// dsp.ttl. JUCE 7.0.5 writes them as normalised values (0, 0.5, 1 for three
// choices) although the parameter's declared range is its own (0..2), so a host
// picking a choice from the list would set the wrong one. Each value v becomes
// minimum + v * (maximum - minimum) of its parameter.
//
// Usage: FixLv2ScalePoints <dsp.ttl>   (rewrites the file in place; idempotent
// because already-fixed files are marked)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string marker = "# scale points hold parameter values";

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
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: FixLv2ScalePoints <dsp.ttl>\n";
        return 2;
    }
    std::ifstream in (argv[1]);
    if (! in)
    {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline (in, line);)
    {
        if (line == marker)
            return 0; // fixed already
        lines.push_back (line);
    }
    in.close();

    double minimum = 0.0, maximum = 1.0;
    int rewritten = 0;
    for (auto& line : lines)
    {
        if (line.rfind ("plug:", 0) == 0)
        {
            minimum = 0.0;
            maximum = 1.0;
        }
        readNumberAfter (line, "lv2:minimum ", minimum);
        readNumberAfter (line, "lv2:maximum ", maximum);

        const std::string key = "rdf:value ";
        const auto pos = line.find (key);
        double normalised = 0.0;
        if (pos != std::string::npos && readNumberAfter (line, key, normalised))
        {
            const auto end = line.find (" ;", pos);
            const double value = minimum + normalised * (maximum - minimum);
            line = line.substr (0, pos + key.size()) + formatValue (value) + (end != std::string::npos ? line.substr (end) : std::string());
            ++rewritten;
        }
    }

    std::ofstream out (argv[1], std::ios::trunc);
    out << marker << "\n";
    for (const auto& line : lines)
        out << line << "\n";
    if (! out)
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cout << "FixLv2ScalePoints: " << rewritten << " scale points in " << argv[1] << "\n";
    return 0;
}
