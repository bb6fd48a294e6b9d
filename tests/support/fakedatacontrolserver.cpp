// SPDX-License-Identifier: MIT
#include "fakedatacontrolserver.h"

#include "ext-data-control-v1-server-protocol.h"
#include "wlr-data-control-unstable-v1-server-protocol.h"

#include <wayland-server.h>

#include <algorithm>
#include <csignal>
#include <future>
#include <list>
#include <mutex>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace kolvenar::testing {

// Plays the compositor side of ext-data-control-v1, with libwayland run on one thread and tests
// steering it from another. A public call packs its work into a task; State::post queues it and
// wakes the event loop through an eventfd, and onWake runs it between client requests. Selections
// become offer resources tied to a Data entry, and a client's receive request is answered from
// that entry by a writer thread or left hanging. Apart from the locked task queue, the state
// belongs to the server's thread while that thread runs, so it needs no further locking.
struct FakeDataControlServer::State {
    wl_display* display = nullptr;
    wl_event_loop* loop = nullptr;
    int wake = -1;
    wl_event_source* wakeSource = nullptr;
    std::mutex mutex;
    // The only field that `mutex` guards, since callers push here while the server's thread takes.
    std::vector<std::function<void()>> tasks;
    // A plain bool is enough: the loop reads it on the server's thread, and the destructor changes
    // it there too, through a posted task.
    bool running = true;
    std::thread thread;

    std::vector<wl_resource*> devices;
    // Entries stay until State goes, because an offer may be asked for its data long after a newer
    // selection has replaced it.
    std::list<Data> data; // what each offer gives; stable addresses for the resources
    std::vector<std::thread> writers;
    // Pipe ends of NeverEnd offers. While they are open the reader sees neither bytes nor end of
    // file.
    std::vector<int> heldOpen;
    Counts counts;

    // May be called from any thread, also from a task: onWake runs tasks without holding the lock.
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        // An eventfd takes exactly eight bytes and adds them to its counter, hence the 64-bit
        // type.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wake, &one, sizeof one);
    }

    static int onWake(int fd, std::uint32_t, void* data)
    {
        auto* self = static_cast<State*>(data);
        std::uint64_t value;
        // One read takes the whole counter back to zero: after three posts it yields 3, and the
        // loop is woken once for all three.
        [[maybe_unused]] const ssize_t n = read(fd, &value, sizeof value);
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(self->mutex);
            // Everything queued is taken at once, so wakes merged into one lose no task. A task
            // posted from now on lands in the emptied queue and raises a new wake.
            tasks.swap(self->tasks);
        }
        for (auto& task : tasks)
            task();
        return 0;
    }

    // Offers.
    static void offerReceive(wl_client*, wl_resource* resource, const char* type, int32_t fd)
    {
        auto* self = static_cast<State*>(wl_resource_get_user_data(resource));
        // Recorded before the kind is looked at, so requests that never get an answer are counted
        // too.
        self->counts.asked.emplace_back(type);
        const Data& give = *self->dataOf(resource);
        if (give.kind == Data::Kind::NeverEnd) {
            // The descriptor is ours from here on: either it is held until the destructor closes
            // it, or the writer below closes it.
            self->heldOpen.push_back(fd);
            return;
        }
        // Written from a thread of its own, because a pipe that is full blocks until the client
        // reads, and that must not stall the event loop. The bytes are copied into the thread.
        self->writers.emplace_back([fd, bytes = give.bytes] {
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0)
                    break; // the reader gave up (a closed pipe)
                done += static_cast<std::size_t>(n);
            }
            close(fd);
        });
    }
    static void destroyResource(wl_client*, wl_resource* resource)
    {
        wl_resource_destroy(resource);
    }
    // The slots are matched by position to the protocol's requests, so their order must follow the
    // protocol: receive, then destroy.
    static constexpr struct ext_data_control_offer_v1_interface kOffer {
        &offerReceive, &destroyResource
    };

    std::unordered_map<wl_resource*, const Data*> offerData;
    // Throws for an unknown offer; makeOffer registers each one before the client hears of it.
    const Data* dataOf(wl_resource* offer) { return offerData.at(offer); }

    // Runs however the offer ends, by the client's destroy request or by its connection closing,
    // which keeps liveOffers in step with offerData.
    static void offerGone(wl_resource* resource)
    {
        auto* self = static_cast<State*>(wl_resource_get_user_data(resource));
        self->offerData.erase(resource);
        --self->counts.liveOffers;
    }

    // Announces the offer first and its mime types after, as the protocol requires. The caller
    // then sends the selection event that gives the offer its role.
    wl_resource* makeOffer(wl_resource* device, const std::vector<std::string>& types,
                           const Data* data)
    {
        // Id 0 lets libwayland pick an id from the server's range, since the client did not ask
        // for this object.
        wl_resource* offer =
            wl_resource_create(wl_resource_get_client(device), &ext_data_control_offer_v1_interface,
                               wl_resource_get_version(device), 0);
        wl_resource_set_implementation(offer, &kOffer, this, &offerGone);
        offerData[offer] = data;
        ++counts.liveOffers;
        ext_data_control_device_v1_send_data_offer(device, offer);
        for (const std::string& type : types)
            ext_data_control_offer_v1_send_offer(offer, type.c_str());
        return offer;
    }

    // Devices.
    static void ignoreSource(wl_client*, wl_resource*, wl_resource*) {}
    static constexpr struct ext_data_control_device_v1_interface kDevice {
        &ignoreSource, &destroyResource, &ignoreSource
    };
    static void deviceGone(wl_resource* resource)
    {
        auto* self = static_cast<State*>(wl_resource_get_user_data(resource));
        // Without this, the next selection would be sent to a destroyed resource.
        std::erase(self->devices, resource);
    }

    // Sources (the watcher makes none; here for completeness of the manager).
    static void ignoreOffer(wl_client*, wl_resource*, const char*) {}
    static constexpr struct ext_data_control_source_v1_interface kSource {
        &ignoreOffer, &destroyResource
    };

    // The manager.
    static void createSource(wl_client* client, wl_resource* manager, std::uint32_t id)
    {
        wl_resource* source = wl_resource_create(client, &ext_data_control_source_v1_interface,
                                                 wl_resource_get_version(manager), id);
        wl_resource_set_implementation(source, &kSource, nullptr, nullptr);
    }
    static void getDevice(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource*)
    {
        auto* self = static_cast<State*>(wl_resource_get_user_data(manager));
        wl_resource* device = wl_resource_create(client, &ext_data_control_device_v1_interface,
                                                 wl_resource_get_version(manager), id);
        wl_resource_set_implementation(device, &kDevice, self, &deviceGone);
        self->devices.push_back(device);
        ++self->counts.devices;
        // A new device is told at once that nothing is selected, even if select was called
        // earlier: past selections are not replayed.
        ext_data_control_device_v1_send_selection(device, nullptr);
    }
    static constexpr struct ext_data_control_manager_v1_interface kManager {
        &createSource, &getDevice, &destroyResource
    };
    static void bindManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        wl_resource* manager =
            wl_resource_create(client, &ext_data_control_manager_v1_interface, version, id);
        wl_resource_set_implementation(manager, &kManager, data, nullptr);
    }

    // The wlroots manager: offered beside, and never to be bound while ext is there.
    static void bindWlr(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        ++static_cast<State*>(data)->counts.wlrBinds;
        wl_resource* manager =
            wl_resource_create(client, &zwlr_data_control_manager_v1_interface, version, id);
        wl_resource_set_implementation(manager, nullptr, data, nullptr);
    }

    // The seat.
    static void ignoreId(wl_client*, wl_resource*, std::uint32_t) {}
    static constexpr struct wl_seat_interface kSeat {
        &ignoreId, &ignoreId, &ignoreId, &destroyResource
    };
    static void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        wl_resource* seat = wl_resource_create(client, &wl_seat_interface, version, id);
        wl_resource_set_implementation(seat, &kSeat, data, nullptr);
        // No capabilities means no pointer, keyboard or touch, so a client has no reason to make
        // the requests kSeat ignores.
        wl_seat_send_capabilities(seat, 0);
    }
};

FakeDataControlServer::FakeDataControlServer(bool alsoWlr) : m_state(std::make_unique<State>())
{
    // An offering client that writes into a pipe the reader has closed gets an error.
    signal(SIGPIPE, SIG_IGN);
    State& s = *m_state;
    s.display = wl_display_create();
    s.loop = wl_display_get_event_loop(s.display);
    s.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The source, like the globals below, keeps a bare pointer to State, which therefore has to
    // outlive the display.
    s.wakeSource = wl_event_loop_add_fd(s.loop, s.wake, WL_EVENT_READABLE, &State::onWake, &s);
    wl_global_create(s.display, &wl_seat_interface, 1, &s, &State::bindSeat);
    wl_global_create(s.display, &ext_data_control_manager_v1_interface, 1, &s, &State::bindManager);
    if (alsoWlr)
        wl_global_create(s.display, &zwlr_data_control_manager_v1_interface, 2, &s,
                         &State::bindWlr);
    if (const char* name = wl_display_add_socket_auto(s.display))
        m_socket = name;
    // Started last, when the display, the globals and the socket are set up, as none of these may
    // be touched from outside once the loop runs.
    s.thread = std::thread([&s] {
        while (s.running) {
            wl_event_loop_dispatch(s.loop, -1);
            // Events queued by the tasks and requests of one dispatch are pushed out here, before
            // the loop sleeps again.
            wl_display_flush_clients(s.display);
        }
    });
}

FakeDataControlServer::~FakeDataControlServer()
{
    State& s = *m_state;
    s.post([&s] { s.running = false; });
    // After this join no writer or held descriptor can be added, so both lists can be walked from
    // here.
    s.thread.join();
    for (std::thread& writer : s.writers)
        writer.join();
    for (const int fd : s.heldOpen)
        close(fd);
    wl_event_source_remove(s.wakeSource);
    // Destroys the remaining resources, which calls offerGone and deviceGone, so State must still
    // be whole.
    wl_display_destroy_clients(s.display);
    wl_display_destroy(s.display);
    close(s.wake);
}

void FakeDataControlServer::select(const std::vector<std::string>& types, const Data& data)
{
    selectInOneBurst({types}, data);
}

void FakeDataControlServer::selectInOneBurst(const std::vector<std::vector<std::string>>& types,
                                             const Data& data)
{
    State& s = *m_state;
    s.post([&s, types, data] {
        // One entry serves the whole burst. With two type lists and two devices, four offers are
        // made, all pointing to it.
        const Data* given = &s.data.emplace_back(data);
        for (const auto& one : types) {
            for (wl_resource* device : s.devices)
                ext_data_control_device_v1_send_selection(device, s.makeOffer(device, one, given));
        }
    });
}

void FakeDataControlServer::clear()
{
    State& s = *m_state;
    s.post([&s] {
        for (wl_resource* device : s.devices)
            ext_data_control_device_v1_send_selection(device, nullptr);
    });
}

void FakeDataControlServer::selectPrimary(const std::vector<std::string>& types, const Data& data)
{
    State& s = *m_state;
    s.post([&s, types, data] {
        const Data* given = &s.data.emplace_back(data);
        for (wl_resource* device : s.devices)
            ext_data_control_device_v1_send_primary_selection(device,
                                                              s.makeOffer(device, types, given));
    });
}

void FakeDataControlServer::finishDevices()
{
    State& s = *m_state;
    s.post([&s] {
        // The devices stay listed until the client destroys them, which is what runs deviceGone.
        for (wl_resource* device : s.devices)
            ext_data_control_device_v1_send_finished(device);
    });
}

// Must not be called on the server's thread: it would wait for a task that only this thread can
// run.
bool FakeDataControlServer::waitFor(const std::function<bool()>& done,
                                    std::chrono::milliseconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        std::promise<bool> result;
        // Capturing locals by reference works because get() below blocks until the task has set
        // the result.
        m_state->post([&] { result.set_value(done()); });
        if (result.get_future().get())
            return true;
        // Looked at after the check, so `done` is tried at least once, even with a bound of zero.
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FakeDataControlServer::Counts FakeDataControlServer::snapshot()
{
    Counts copy;
    // The comma expression copies and then yields true, so the first try ends the wait.
    waitFor([&] { return copy = m_state->counts, true; });
    return copy;
}

const FakeDataControlServer::Counts& FakeDataControlServer::counts() const
{
    return m_state->counts;
}

} // namespace kolvenar::testing
