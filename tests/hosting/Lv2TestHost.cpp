/*
 * Drives one plug-in instance block by block and exchanges atom messages with it. Construction
 * calls load(), which maps URIs, builds the feature list, finds and instantiates the plug-in,
 * connects its ports and activates it. The queue functions then collect messages; run() forges
 * them into the input sequence, processes a block and decodes the output sequence into an Output.
 * The plug-in works directly on buffers and option values owned by Impl, so these must stay in
 * place while the instance lives. Running, saving and restoring need a loaded instance, so
 * isLoaded() has to be checked first.
 */
#include "Lv2TestHost.h"

#include <lilv/lilv.h>

// The LV2 headers' C idioms, which GCC's C++ warnings dislike.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wparentheses", "-Wmissing-field-initializers")
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Far more than the plug-in's declared minimum (a patch:Set per parameter).
constexpr size_t atomBufferBytes = 1 << 16;

struct WorldDeleter
{
    void operator() (LilvWorld* w) const { lilv_world_free (w); }
};
struct NodeDeleter
{
    void operator() (LilvNode* n) const { lilv_node_free (n); }
};
struct StateDeleter
{
    void operator() (LilvState* s) const { lilv_state_free (s); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;
using State = std::unique_ptr<LilvState, StateDeleter>;
} // namespace

// Lives on the heap behind a unique_ptr and is never moved, because the features carry its own
// address and the addresses of its members.
struct Lv2TestHost::Impl
{
    // urid:map and urid:unmap. The plug-in may map from its own threads.
    std::mutex uridLock;
    std::map<std::string, LV2_URID> urids;
    std::vector<std::string> uris; // URID n is uris[n - 1]

    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<Impl*> (handle);
        const std::lock_guard<std::mutex> lock (self.uridLock);
        // IDs count up from 1, which keeps 0 free as the "no URID" value. emplace changes nothing
        // for a known URI: the third new URI gets 3, and asking for it again returns 3 without
        // growing uris.
        const auto [it, added] = self.urids.emplace (uri, (LV2_URID) self.uris.size() + 1);
        if (added)
            self.uris.push_back (uri);
        return it->second;
    }

    static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        auto& self = *static_cast<Impl*> (handle);
        const std::lock_guard<std::mutex> lock (self.uridLock);
        return urid >= 1 && urid <= self.uris.size() ? self.uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID map (const char* uri) { return mapUri (this, uri); }

    juce::String unmap (LV2_URID urid)
    {
        const auto* uri = unmapUri (this, urid);
        return uri != nullptr ? juce::String::fromUTF8 (uri) : juce::String();
    }

    LV2_URID_Map mapFeatureData { this, mapUri };
    LV2_URID_Unmap unmapFeatureData { this, unmapUri };

    int32_t blockSize = 0;
    float sampleRate = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &mapFeatureData };
    LV2_Feature unmapFeature { LV2_URID__unmap, &unmapFeatureData };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedBlockFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> features;

    std::unique_ptr<LilvWorld, WorldDeleter> world;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    std::vector<std::vector<float>> audio; // by port index; empty for other ports
    std::vector<float> controls;           // by port index
    std::vector<uint64_t> atomIn, atomOut; // 64-bit words keep the atoms aligned
    LV2_Atom_Forge forge {};

    // One queued patch message. A property of 0 stands for no property, and a Get carries 0 as its
    // value type because it has no value.
    struct Message
    {
        LV2_URID type, property;
        float value;
        LV2_URID valueType;
    };
    std::vector<Message> queued;

    juce::String load (const juce::File& bundleFolder, const juce::String& pluginUri, double rate, int block)
    {
        blockSize = block;
        sampleRate = (float) rate;
        const auto atomInt = map (LV2_ATOM__Int), atomFloat = map (LV2_ATOM__Float);
        // Minimum, maximum and nominal length all point at the same blockSize, since each run
        // processes exactly that many frames. The zeroed last entry ends the array.
        options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &blockSize },
                    { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &blockSize },
                    { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), atomInt, &blockSize },
                    { LV2_OPTIONS_INSTANCE, 0, map ("http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof (float), atomFloat,
                      &sampleRate },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        // Taken only after the vector is filled, as assigning to it may move its storage.
        optionsFeature.data = options.data();
        features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedBlockFeature, nullptr };
        lv2_atom_forge_init (&forge, &mapFeatureData);

        world.reset (lilv_world_new());
        const Node bundle (lilv_new_file_uri (world.get(), nullptr, (bundleFolder.getFullPathName() + "/").toRawUTF8()));
        lilv_world_load_bundle (world.get(), bundle.get());
        const Node uri (lilv_new_uri (world.get(), pluginUri.toRawUTF8()));
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), uri.get());
        if (plugin == nullptr)
            return "lilv found no plug-in " + pluginUri;

        instance = lilv_plugin_instantiate (plugin, rate, features.data());
        if (instance == nullptr)
            return "the plug-in could not be instantiated";

        // Ports need their buffers before the instance is activated and run.
        connectPorts();
        lilv_instance_activate (instance);
        return {};
    }

    // Gives each audio, control and atom port its memory by index. The vectors get their final
    // size before the loop, since a later resize could leave the plug-in with dangling pointers.
    void connectPorts()
    {
        const Node audioPort (lilv_new_uri (world.get(), LV2_CORE__AudioPort));
        const Node controlPort (lilv_new_uri (world.get(), LV2_CORE__ControlPort));
        const Node atomPort (lilv_new_uri (world.get(), LV2_ATOM__AtomPort));
        const Node inputPort (lilv_new_uri (world.get(), LV2_CORE__InputPort));

        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        audio.resize (numPorts);
        controls.resize (numPorts, 0.0f);
        atomIn.assign (atomBufferBytes / sizeof (uint64_t), 0);
        atomOut.assign (atomBufferBytes / sizeof (uint64_t), 0);

        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, i);
            if (lilv_port_is_a (plugin, port, audioPort.get()))
            {
                audio[i].assign ((size_t) blockSize, 0.0f);
                lilv_instance_connect_port (instance, i, audio[i].data());
            }
            else if (lilv_port_is_a (plugin, port, controlPort.get()))
            {
                // lilv hands over a new node for the default, or null when none is declared;
                // lilv_node_free accepts null.
                LilvNode* defaultValue = nullptr;
                lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
                controls[i] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
                lilv_node_free (defaultValue);
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
            else if (lilv_port_is_a (plugin, port, atomPort.get()))
            {
                const bool input = lilv_port_is_a (plugin, port, inputPort.get());
                lilv_instance_connect_port (instance, i, input ? atomIn.data() : atomOut.data());
            }
        }
    }

    // Turns the queue into one atom sequence in atomIn, in the order queued, and empties it so
    // that no message is sent twice. With an empty queue the plug-in still gets a valid sequence
    // with no events.
    void writeInputSequence()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomIn.data()), atomBufferBytes);
        LV2_Atom_Forge_Frame sequence, object;
        // Unit 0 means that event times are in frames; each message is stamped with frame 0, the
        // start of the block.
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& message : queued)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, message.type);
            if (message.property != 0)
            {
                lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
                lv2_atom_forge_urid (&forge, message.property);
            }
            if (message.type == map (LV2_PATCH__Set))
            {
                lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
                // The value is queued as a float and takes its atom type here: 2.6 becomes 3 as an
                // Int, 0.5 becomes true as a Bool, and any other type is sent as a Float.
                if (message.valueType == map (LV2_ATOM__Int))
                    lv2_atom_forge_int (&forge, juce::roundToInt (message.value));
                else if (message.valueType == map (LV2_ATOM__Bool))
                    lv2_atom_forge_bool (&forge, message.value >= 0.5f);
                else
                    lv2_atom_forge_float (&forge, message.value);
            }
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);
        queued.clear();
    }

    // Reads the body, which directly follows the atom header, according to the type in that
    // header. Types other than the five tested give NaN.
    float numberIn (const LV2_Atom& atom)
    {
        const auto* body = reinterpret_cast<const char*> (&atom + 1);
        if (atom.type == map (LV2_ATOM__Float))
            return *reinterpret_cast<const float*> (body);
        if (atom.type == map (LV2_ATOM__Double))
            return (float) *reinterpret_cast<const double*> (body);
        if (atom.type == map (LV2_ATOM__Int) || atom.type == map (LV2_ATOM__Bool))
            return (float) *reinterpret_cast<const int32_t*> (body);
        if (atom.type == map (LV2_ATOM__Long))
            return (float) *reinterpret_cast<const int64_t*> (body);
        return std::numeric_limits<float>::quiet_NaN();
    }

    Output readOutputSequence()
    {
        Output sent;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (atomOut.data());
        // run() clears the type beforehand, so a plug-in that wrote no sequence leaves 0 here and
        // the result stays empty.
        if (sequence->atom.type != map (LV2_ATOM__Sequence))
            return sent;

        for (auto* event = lv2_atom_sequence_begin (&sequence->body);
             ! lv2_atom_sequence_is_end (&sequence->body, sequence->atom.size, event);
             event = lv2_atom_sequence_next (event))
        {
            if (event->body.type != map (LV2_ATOM__Object))
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype == map (LV2_STATE__StateChanged))
            {
                ++sent.stateChanged;
                // The buffer holds a single run, so the total so far is also the most in one run;
                // Output::add() separates the two.
                sent.mostStateChangedInOneRun = sent.stateChanged;
                continue;
            }
            if (object->body.otype != map (LV2_PATCH__Set))
                continue;

            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            // Fills in the pointers whose keys are present and leaves the others null; the final 0
            // ends the argument list.
            lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);
            if (property != nullptr && value != nullptr && property->type == map (LV2_ATOM__URID))
            {
                const auto uri = unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
                sent.values[uri] = numberIn (*value);
                sent.types[uri] = unmap (value->type);
            }
        }
        return sent;
    }

    // Runs before the members are destroyed, so the plug-in is gone before its buffers, the
    // features and the world are. The instance is null when load() failed early.
    ~Impl()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }
};

Lv2TestHost::Lv2TestHost (const juce::File& bundleFolder, const juce::String& pluginUri, double sampleRate, int blockSize)
    : impl (std::make_unique<Impl>())
{
    error = impl->load (bundleFolder, pluginUri, sampleRate, blockSize);
}

Lv2TestHost::~Lv2TestHost() = default;

bool Lv2TestHost::isLoaded() const noexcept { return impl->instance != nullptr; }

void Lv2TestHost::queueSet (const juce::String& parameterUri, float value, const juce::String& valueType)
{
    impl->queued.push_back ({ impl->map (LV2_PATCH__Set), impl->map (parameterUri.toRawUTF8()), value,
                              impl->map (valueType.toRawUTF8()) });
}

void Lv2TestHost::queueGetAll() { impl->queued.push_back ({ impl->map (LV2_PATCH__Get), 0, 0.0f, 0 }); }

void Lv2TestHost::queueGet (const juce::String& parameterUri)
{
    impl->queued.push_back ({ impl->map (LV2_PATCH__Get), impl->map (parameterUri.toRawUTF8()), 0.0f, 0 });
}

// Values and types are overwritten by the later ones, notices add up and the per-run peak is kept:
// 2 notices, then 1, give a total of 3 and a most of 2.
void Lv2TestHost::Output::add (const Output& later)
{
    for (const auto& [uri, value] : later.values)
        values[uri] = value;
    for (const auto& [uri, type] : later.types)
        types[uri] = type;
    stateChanged += later.stateChanged;
    mostStateChangedInOneRun = std::max (mostStateChangedInOneRun, later.mostStateChangedInOneRun);
}

Lv2TestHost::Output Lv2TestHost::run()
{
    impl->writeInputSequence();
    // The output port's atom gives the plug-in the space it may write into.
    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (impl->atomOut.data());
    // Type 0 marks the buffer as unwritten for readOutputSequence(). The size is the room after
    // the 8-byte header: 65536 - 8 = 65528.
    out->atom.type = 0;
    out->atom.size = (uint32_t) (atomBufferBytes - sizeof (LV2_Atom));
    lilv_instance_run (impl->instance, (uint32_t) impl->blockSize);
    return impl->readOutputSequence();
}

juce::String Lv2TestHost::saveState()
{
    // No port-value callback is passed, so control port values are not part of the state, only
    // what the plug-in stores through its state interface.
    const State state (lilv_state_new_from_instance (impl->plugin, impl->instance, &impl->mapFeatureData, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr,
                                                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, impl->features.data()));
    if (state == nullptr)
        return {};
    auto* text = lilv_state_to_string (impl->world.get(), &impl->mapFeatureData, &impl->unmapFeatureData, state.get(),
                                       "urn:brashivore:test-state", nullptr);
    // Copies the text before lilv_free releases it, as lilv hands over ownership.
    const auto result = juce::String::fromUTF8 (text);
    lilv_free (text);
    return result;
}

// True means that the text could be parsed; lilv's restore call returns nothing, so a refusal by
// the plug-in does not show here.
bool Lv2TestHost::restoreState (const juce::String& turtle)
{
    const State state (lilv_state_new_from_string (impl->world.get(), &impl->mapFeatureData, turtle.toRawUTF8()));
    if (state == nullptr)
        return false;
    lilv_state_restore (state.get(), impl->instance, nullptr, nullptr, 0, impl->features.data());
    return true;
}
