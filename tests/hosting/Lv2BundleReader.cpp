/*
 * Loads one bundle into a fresh lilv world and turns the RDF statements about each writable
 * parameter into plain Parameter structs. The bundle's manifest goes in first, then the data files
 * it names for the plug-in, and only then can the queries find the descriptions. Query wraps the
 * lookups and returns owning pointers, so text and numbers are copied out before the lilv nodes
 * are freed. A failure gives an empty vector and a message in error.
 */
#include "Lv2BundleReader.h"

#include <lilv/lilv.h>

#include <cmath>
#include <memory>

namespace
{
constexpr const char* lv2Core = "http://lv2plug.in/ns/lv2core#";
constexpr const char* rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";
constexpr const char* rdfsRange = "http://www.w3.org/2000/01/rdf-schema#range";
constexpr const char* patchWritable = "http://lv2plug.in/ns/ext/patch#writable";

struct WorldDeleter
{
    void operator() (LilvWorld* w) const { lilv_world_free (w); }
};
struct NodeDeleter
{
    void operator() (LilvNode* n) const { lilv_node_free (n); }
};
struct NodesDeleter
{
    void operator() (LilvNodes* n) const { lilv_nodes_free (n); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;
using Nodes = std::unique_ptr<LilvNodes, NodesDeleter>;

class Query
{
public:
    explicit Query (LilvWorld* w) : world (w) {}

    Node uri (const juce::String& text) const { return Node (lilv_new_uri (world, text.toRawUTF8())); }
    Node core (const char* name) const { return uri (juce::String (lv2Core) + name); }

    // The null object is a wildcard: lilv returns a new node for the first match, or null when
    // there is none, which text() and number() both accept.
    Node get (const LilvNode* subject, const LilvNode* predicate) const
    {
        return Node (lilv_world_get (world, subject, predicate, nullptr));
    }

    Nodes all (const LilvNode* subject, const LilvNode* predicate) const
    {
        return Nodes (lilv_world_find_nodes (world, subject, predicate, nullptr));
    }

    static juce::String text (const LilvNode* n) { return n != nullptr ? juce::String::fromUTF8 (lilv_node_as_string (n)) : juce::String(); }

    // NaN when the value is missing or not a number.
    static float number (const LilvNode* n)
    {
        if (n == nullptr)
            return std::nanf ("");
        // lilv tells numeric literals apart by type, and an integer such as 3 still reads as 3.0f;
        // a string or boolean literal falls through to NaN.
        if (lilv_node_is_float (n) || lilv_node_is_int (n))
            return lilv_node_as_float (n);
        return std::nanf ("");
    }

private:
    LilvWorld* world;
};
} // namespace

std::vector<Lv2BundleReader::Parameter> Lv2BundleReader::readParameters (const juce::File& bundleFolder,
                                                                        const juce::String& pluginUri,
                                                                        juce::String& error)
{
    // Declared before every node, hence destroyed last: lilv nodes refer to their world and must
    // be freed while it exists.
    std::unique_ptr<LilvWorld, WorldDeleter> world (lilv_world_new());
    Query q (world.get());

    // A bundle URI names a folder and ends with a slash.
    const Node bundle (lilv_new_file_uri (world.get(), nullptr, (bundleFolder.getFullPathName() + "/").toRawUTF8()));
    lilv_world_load_bundle (world.get(), bundle.get());

    const auto plugin = q.uri (pluginUri);
    // Loading the bundle reads only its manifest; the parameter descriptions sit in the files that
    // it points to with rdfs:seeAlso. The call returns the number of files loaded, so zero counts
    // as failure just as a negative value does.
    if (lilv_world_load_resource (world.get(), plugin.get()) <= 0)
    {
        error = "lilv loaded no data files for " + pluginUri;
        return {};
    }

    const auto label = q.uri (rdfsLabel), value = q.uri (rdfValue), range = q.uri (rdfsRange);
    const auto minimum = q.core ("minimum"), maximum = q.core ("maximum"), defaultValue = q.core ("default");
    const auto portProperty = q.core ("portProperty"), enumeration = q.core ("enumeration"), toggled = q.core ("toggled");
    const auto scalePoint = q.core ("scalePoint");

    std::vector<Parameter> result;
    const auto writable = q.all (plugin.get(), q.uri (patchWritable).get());
    // lilv gives null rather than an empty collection when nothing matches.
    if (writable == nullptr)
    {
        error = "the plug-in lists no writable parameters";
        return {};
    }

    LILV_FOREACH (nodes, i, writable.get())
    {
        const auto* node = lilv_nodes_get (writable.get(), i);
        Parameter p;
        p.uri = Query::text (node);
        p.label = Query::text (q.get (node, label.get()).get());
        p.range = Query::text (q.get (node, range.get()).get());
        p.minimum = Query::number (q.get (node, minimum.get()).get());
        p.maximum = Query::number (q.get (node, maximum.get()).get());
        p.defaultValue = Query::number (q.get (node, defaultValue.get()).get());
        // Asks whether the exact statement exists, so a missing property reads as false and a
        // parameter can have both flags.
        p.enumeration = lilv_world_ask (world.get(), node, portProperty.get(), enumeration.get());
        p.toggled = lilv_world_ask (world.get(), node, portProperty.get(), toggled.get());

        if (const auto points = q.all (node, scalePoint.get()))
        {
            LILV_FOREACH (nodes, j, points.get())
            {
                const auto* point = lilv_nodes_get (points.get(), j);
                p.scalePoints.push_back ({ Query::text (q.get (point, label.get()).get()),
                                           Query::number (q.get (point, value.get()).get()) });
            }
        }
        result.push_back (std::move (p));
    }
    return result;
}
