// SPDX-License-Identifier: MIT
#pragma once
// The two data-control protocols have the same requests and events in the same order;
// these traits let one session follow either.

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace kolvenar::wayland {

// Gives two data-control protocols one set of names, so that a template such as DataControlSession
// can be compiled for either one. A session gets a device from the manager and a seat, listens to
// it and to the offers it announces, asks an offer for its data through a descriptor, and destroys
// what it no longer needs. The functions only forward to the generated protocol calls and keep no
// state, so the caller owns each object it gets.
struct ExtDataControl {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    static const wl_interface& managerInterface() { return ext_data_control_manager_v1_interface; }
    static Device* getDevice(Manager* m, wl_seat* seat)
    {
        return ext_data_control_manager_v1_get_data_device(m, seat);
    }
    static void listen(Device* d, const DeviceListener* l, void* data)
    {
        ext_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Offer* o, const OfferListener* l, void* data)
    {
        ext_data_control_offer_v1_add_listener(o, l, data);
    }
    static void receive(Offer* o, const char* type, int fd)
    {
        ext_data_control_offer_v1_receive(o, type, fd);
    }
    static void destroy(Offer* o) { ext_data_control_offer_v1_destroy(o); }
    static void destroy(Device* d) { ext_data_control_device_v1_destroy(d); }
    static void destroy(Manager* m) { ext_data_control_manager_v1_destroy(m); }
};

// Must offer the same names and signatures as ExtDataControl. The session fills the listeners by
// position, so their callbacks must also come in the same order in both protocols.
struct WlrDataControl {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static const wl_interface& managerInterface() { return zwlr_data_control_manager_v1_interface; }
    static Device* getDevice(Manager* m, wl_seat* seat)
    {
        return zwlr_data_control_manager_v1_get_data_device(m, seat);
    }
    static void listen(Device* d, const DeviceListener* l, void* data)
    {
        // libwayland keeps the pointer to the listener, not a copy, so the listener must outlive
        // the device.
        zwlr_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Offer* o, const OfferListener* l, void* data)
    {
        // To be called while the offer is being announced, since the events naming its types
        // follow and are lost without a listener.
        zwlr_data_control_offer_v1_add_listener(o, l, data);
    }
    static void receive(Offer* o, const char* type, int fd)
    {
        zwlr_data_control_offer_v1_receive(o, type, fd);
    }
    // The argument's type picks the overload, so the session can write P::destroy for offers and
    // devices alike.
    static void destroy(Offer* o) { zwlr_data_control_offer_v1_destroy(o); }
    static void destroy(Device* d) { zwlr_data_control_device_v1_destroy(d); }
    // The session destroys its offers and device but not the manager, which is left to the code
    // that supplied it.
    static void destroy(Manager* m) { zwlr_data_control_manager_v1_destroy(m); }
};

} // namespace kolvenar::wayland
