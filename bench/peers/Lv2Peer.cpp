/*
 * Hosts a single LV2 plug-in through lilv. The constructor finds the plug-in in a process-wide
 * world, offers it the host features, instantiates it, gives its control, atom and CV ports their
 * own storage and activates it. run() then points the audio ports at the caller's buffers,
 * restates the room in the atom outputs and processes one block. A failed step leaves a message in
 * error and ends construction early, so isLoaded() must be true before run() is called.
 */
#include "peers/Lv2Peer.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t atomCapacity = 8192;

// The world is loaded once per process: scanning every bundle takes a while.
LilvWorld* sharedWorld()
{
    static LilvWorld* world = []
    {
        LilvWorld* w = lilv_world_new();
        lilv_world_load_all (w);
        return w;
    }();
    return world;
}

// URIDs shared by every instance, as a host's map would be.
struct UridMap
{
    // An id is the position in this list plus one, since LV2 reserves 0 for "no URID": the first
    // URI mapped gets 1, the second 2. Removing or reordering entries would change the meaning of
    // ids already handed to plug-ins.
    std::vector<std::string> uris;

    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }
    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    static LV2_URID mapFn (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); }
    static const char* unmapFn (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*> (h)->unmap (id); }
};

UridMap& sharedUrids()
{
    static UridMap m;
    return m;
}

// Frees its node at the end of the scope, which covers the early returns in the Lv2Peer
// constructor. Copying is deleted because two guards would free the same node twice.
struct NodeGuard
{
    LilvNode* node;
    explicit NodeGuard (LilvNode* n) : node (n) {}
    ~NodeGuard() { lilv_node_free (node); }
    NodeGuard (const NodeGuard&) = delete;
    NodeGuard& operator= (const NodeGuard&) = delete;
};
} // namespace

// Holds pointers into itself: the features array points at the feature members, and the options at
// rate and the block lengths. It must therefore stay where it was built, which the unique_ptr in
// Lv2Peer ensures.
struct Lv2Peer::Impl
{
    LilvInstance* instance = nullptr;
    std::vector<uint32_t> audioIn, audioOut;
    std::vector<float> controlValues;                 // one per port; only control ports use theirs
    std::vector<std::vector<uint8_t>> atomBuffers;    // one per port; only atom ports use theirs
    std::vector<uint32_t> atomOut;
    std::vector<std::vector<float>> cvBuffers;

    LV2_URID_Map map { &sharedUrids(), &UridMap::mapFn };
    LV2_URID_Unmap unmap { &sharedUrids(), &UridMap::unmapFn };
    float rate = 48000.0f;
    int32_t minBlock = 1, maxBlock = 512, nominalBlock = 512;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2_Feature unmapFeature { LV2_URID__unmap, &unmap };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[5] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    ~Impl()
    {
        // This body runs before the members are destroyed, so the plug-in is gone before the port
        // buffers it was connected to.
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    // A plug-in replaces the header of an atom output with that of what it wrote, so the capacity
    // has to be stated afresh before each run. The size leaves out the 8-byte LV2_Atom header
    // itself: 8192 - 8 = 8184 bytes.
    void resetAtomOutputs()
    {
        for (uint32_t port : atomOut)
        {
            auto* atom = reinterpret_cast<LV2_Atom*> (atomBuffers[port].data());
            atom->size = atomCapacity - (uint32_t) sizeof (LV2_Atom);
            atom->type = map.map (map.handle, LV2_ATOM__Chunk);
        }
    }
};

Lv2Peer::Lv2Peer (const std::string& uri, double rate, int maxBlock, const std::map<std::string, float>& controls)
    : impl (std::make_unique<Impl>())
{
    LilvWorld* world = sharedWorld();
    const NodeGuard uriNode (lilv_new_uri (world, uri.c_str()));
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode.node);
    if (plugin == nullptr)
    {
        error = "not installed";
        return;
    }

    Impl& m = *impl;
    m.rate = (float) rate;
    m.maxBlock = m.nominalBlock = maxBlock;
    auto& urids = sharedUrids();
    const LV2_URID floatType = urids.map (LV2_ATOM__Float), intType = urids.map (LV2_ATOM__Int);
    // The values are passed by address, so rate and the block lengths must be set before
    // instantiation. With maxBlock 512 the plug-in reads a minimum of 1, and a maximum and nominal
    // length of 512. The zeroed last entry ends the list.
    m.options = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &m.rate },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &m.minBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &m.maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &m.nominalBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    m.optionsFeature.data = m.options.data();

    // Every feature the plug-in requires must be one of ours.
    LilvNodes* required = lilv_plugin_get_required_features (plugin);
    LILV_FOREACH (nodes, i, required)
    {
        const char* feature = lilv_node_as_uri (lilv_nodes_get (required, i));
        bool provided = false;
        for (const LV2_Feature* f : m.features)
            provided = provided || (f != nullptr && std::strcmp (f->URI, feature) == 0);
        if (! provided)
            error = std::string ("needs the host feature ") + feature;
    }
    lilv_nodes_free (required);
    if (! error.empty())
        return;

    const NodeGuard audioClass (lilv_new_uri (world, LV2_CORE__AudioPort));
    const NodeGuard controlClass (lilv_new_uri (world, LV2_CORE__ControlPort));
    const NodeGuard cvClass (lilv_new_uri (world, LV2_CORE__CVPort));
    const NodeGuard atomClass (lilv_new_uri (world, LV2_ATOM__AtomPort));
    const NodeGuard inputClass (lilv_new_uri (world, LV2_CORE__InputPort));
    const NodeGuard optionalProperty (lilv_new_uri (world, LV2_CORE__connectionOptional));

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts), minimums (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, minimums.data(), nullptr, defaults.data());
    // Sized before any port is connected and not resized afterwards, because the plug-in is given
    // the addresses of the elements.
    m.controlValues.assign (numPorts, 0.0f);
    m.atomBuffers.resize (numPorts);
    m.cvBuffers.resize (numPorts);

    m.instance = lilv_plugin_instantiate (plugin, rate, m.features);
    if (m.instance == nullptr)
    {
        error = "could not be instantiated";
        return;
    }

    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool input = lilv_port_is_a (plugin, port, inputClass.node);
        const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
        // Audio ports are only noted here, in port order, which makes the position in each list
        // the channel index in run().
        if (lilv_port_is_a (plugin, port, audioClass.node))
        {
            (input ? m.audioIn : m.audioOut).push_back (p);
        }
        else if (lilv_port_is_a (plugin, port, controlClass.node))
        {
            // lilv reports a missing default or minimum as NaN. A port with no default and a
            // minimum of -20 starts at -20; with neither it starts at 0. For inputs, a value from
            // controls, looked up by port symbol, replaces this and is not clamped to the port's
            // range.
            float v = ! std::isnan (defaults[p]) ? defaults[p] : (! std::isnan (minimums[p]) ? minimums[p] : 0.0f);
            if (const auto it = controls.find (symbol); input && it != controls.end())
                v = it->second;
            m.controlValues[p] = v;
            lilv_instance_connect_port (m.instance, p, &m.controlValues[p]);
        }
        else if (lilv_port_is_a (plugin, port, atomClass.node))
        {
            m.atomBuffers[p].assign (atomCapacity, 0);
            auto* atom = reinterpret_cast<LV2_Atom*> (m.atomBuffers[p].data());
            if (input)
            {
                // A sequence whose size covers its body header alone holds no events.
                atom->size = (uint32_t) sizeof (LV2_Atom_Sequence_Body);
                atom->type = urids.map (LV2_ATOM__Sequence);
            }
            else
            {
                m.atomOut.push_back (p);
            }
            lilv_instance_connect_port (m.instance, p, m.atomBuffers[p].data());
        }
        else if (lilv_port_is_a (plugin, port, cvClass.node))
        {
            m.cvBuffers[p].assign ((size_t) maxBlock, 0.0f);
            lilv_instance_connect_port (m.instance, p, m.cvBuffers[p].data());
        }
        else if (! lilv_port_has_property (plugin, port, optionalProperty.node))
        {
            error = "has a port of an unknown kind: " + symbol;
            return;
        }
    }

    m.resetAtomOutputs();
    lilv_instance_activate (m.instance);
}

Lv2Peer::~Lv2Peer() = default;

// Both tests are needed: a port of an unknown kind sets error after the instance already exists.
bool Lv2Peer::isLoaded() const noexcept { return impl->instance != nullptr && error.empty(); }
int Lv2Peer::getNumAudioInputs() const noexcept { return (int) impl->audioIn.size(); }
int Lv2Peer::getNumAudioOutputs() const noexcept { return (int) impl->audioOut.size(); }

void Lv2Peer::run (const float* const* inputs, float* const* outputs, int n)
{
    Impl& m = *impl;
    // The caller may pass different buffers for each block, so the audio ports are connected anew
    // every time.
    for (size_t i = 0; i < m.audioIn.size(); ++i)
        lilv_instance_connect_port (m.instance, m.audioIn[i], const_cast<float*> (inputs[i]));
    for (size_t i = 0; i < m.audioOut.size(); ++i)
        lilv_instance_connect_port (m.instance, m.audioOut[i], outputs[i]);
    m.resetAtomOutputs();
    lilv_instance_run (m.instance, (uint32_t) n);
}
