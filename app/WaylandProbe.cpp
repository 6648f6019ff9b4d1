// The compositor's answer for the platform choice. libwayland-client is loaded only to ask
// it, on a Wayland session, so that a start-up on X11 loads no library for it.
#include <dlfcn.h>
#include <wayland-client.h>

#include <cstring>

#include "app/PlatformChoice.h"

namespace pelmora {
namespace {

// The few entry points of libwayland-client that one registry round trip needs.
struct WaylandClient {
    // The library is opened when the client is made; when it is absent, the pointer stays null and
    // the probe answers false. RTLD_LOCAL keeps its symbols out of the global namespace.
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);

    template <class Function>
    Function* Find(const char* name) const {
        // dlsym gives null for a name the library lacks, which the checks after the lookups catch.
        return reinterpret_cast<Function*>(dlsym(library, name));
    }

    ~WaylandClient() {
        if (library != nullptr) {
            dlclose(library);
        }
    }
};

// The registry's callback for each advertised global: it sets the bool passed as listener data
// when the decoration manager is among them, and ignores every other interface.
void Global(void* found, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        *static_cast<bool*>(found) = true;
    }
}

// Does nothing, but the listener needs both entries filled.
void GlobalRemoved(void*, wl_registry*, uint32_t) {}

}  // namespace

bool CompositorDrawsTitleBars() {
    const WaylandClient client;
    if (client.library == nullptr) {
        return false;
    }
    const auto connect = client.Find<decltype(wl_display_connect)>("wl_display_connect");
    const auto disconnect = client.Find<decltype(wl_display_disconnect)>("wl_display_disconnect");
    const auto roundtrip = client.Find<decltype(wl_display_roundtrip)>("wl_display_roundtrip");
    const auto marshal =
        client.Find<decltype(wl_proxy_marshal_constructor)>("wl_proxy_marshal_constructor");
    const auto addListener = client.Find<decltype(wl_proxy_add_listener)>("wl_proxy_add_listener");
    const auto destroy = client.Find<decltype(wl_proxy_destroy)>("wl_proxy_destroy");
    // wl_registry_interface is data, not a function, so it is looked up as an object.
    const auto* registryInterface = client.Find<const wl_interface>("wl_registry_interface");
    if (!connect || !disconnect || !roundtrip || !marshal || !addListener || !destroy ||
        !registryInterface) {
        return false;
    }
    wl_display* display = connect(nullptr);
    if (display == nullptr) {
        return false;
    }
    bool found = false;
    // Static, so that it outlives the registry proxy it is attached to; add_listener takes a
    // non-const pointer, hence the const_cast.
    static const wl_registry_listener listener{Global, GlobalRemoved};
    // Does by hand what the header's inline wl_display_get_registry does, since that would need
    // the function linked in.
    wl_proxy* registry = marshal(reinterpret_cast<wl_proxy*>(display), WL_DISPLAY_GET_REGISTRY,
                                 registryInterface, nullptr);
    if (registry != nullptr) {
        addListener(registry,
                    reinterpret_cast<void (**)(void)>(const_cast<wl_registry_listener*>(&listener)),
                    &found);
        // One round trip delivers the globals advertised so far, so found is settled before the
        // registry is destroyed.
        roundtrip(display);
        destroy(registry);
    }
    // Disconnects before returning; the client, declared first, is destroyed last, so the library
    // closes only after the display is gone.
    disconnect(display);
    return found;
}

}  // namespace pelmora
