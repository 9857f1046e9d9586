// A small X session manager (XSMP, over libSM and libICE) for the whole-program tests: it listens on
// a local ICE socket, lets clients register, and on SIGUSR1 asks every client to save (its data and
// its state) before a shut-down that allows interaction with the user, the request that a log-out
// makes; SIGUSR2 tells
// every client to die, SIGTERM ends the manager. It prints what happens, one line an event:
//
//   listening <SESSION_MANAGER value>
//   registered
//   interact-request
//   interact-done cancel=<0|1>
//   save-done success=<0|1>
//   shutdown-cancelled          (sent to the clients after a refusal, as a real manager does)
//   closed
//
// No authentication: every local connection is accepted (the tests' desktop is private).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

// libSM and libICE hand over C memory that free() releases.
// NOLINTBEGIN(cppcoreguidelines-no-malloc)
namespace {

int gSignalPipe[2] = {-1, -1};
std::vector<SmsConn> gClients;
std::vector<IceConn> gConnections;
bool gCancelled = false; // a client cancelled the shut-down during this save

void Say(const char* AText) {
    std::printf("%s\n", AText);
    std::fflush(stdout);
}

extern "C" void OnSignal(int ASignal) {
    const char byte = static_cast<char>(ASignal);
    [[maybe_unused]] const ssize_t written = write(gSignalPipe[1], &byte, 1);
}

Status RegisterClient(SmsConn AConn, SmPointer /*AData*/, char* APreviousId) {
    char* id = APreviousId != nullptr ? APreviousId : SmsGenerateClientID(AConn);
    SmsRegisterClientReply(AConn, id);
    Say("registered");
    return 1;
}

void InteractRequest(SmsConn AConn, SmPointer /*AData*/, int /*ADialogType*/) {
    Say("interact-request");
    SmsInteract(AConn);
}

void InteractDone(SmsConn /*AConn*/, SmPointer /*AData*/, Bool ACancel) {
    std::printf("interact-done cancel=%d\n", ACancel ? 1 : 0);
    std::fflush(stdout);
    gCancelled = gCancelled || ACancel;
}

void SaveYourselfRequest(SmsConn /*AConn*/, SmPointer /*AData*/, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn AConn, SmPointer /*AData*/) {
    SmsSaveYourselfPhase2(AConn);
}

void SaveYourselfDone(SmsConn /*AConn*/, SmPointer /*AData*/, Bool ASuccess) {
    std::printf("save-done success=%d\n", ASuccess ? 1 : 0);
    std::fflush(stdout);
    if (gCancelled) {
        // The shut-down does not happen: the clients are told so and go on.
        for (SmsConn client : gClients)
            SmsShutdownCancelled(client);
        Say("shutdown-cancelled");
    }
}

void CloseConnection(SmsConn AConn, SmPointer /*AData*/, int ACount, char** AReasons) {
    SmFreeReasons(ACount, AReasons);
    gClients.erase(std::remove(gClients.begin(), gClients.end(), AConn), gClients.end());
    IceConn ice = SmsGetIceConnection(AConn);
    SmsCleanUp(AConn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    gConnections.erase(std::remove(gConnections.begin(), gConnections.end(), ice), gConnections.end());
    Say("closed");
}

void SetProperties(SmsConn /*AConn*/, SmPointer /*AData*/, int ACount, SmProp** AProps) {
    for (int i = 0; i < ACount; ++i)
        SmFreeProperty(AProps[i]);
    std::free(AProps);
}

void DeleteProperties(SmsConn /*AConn*/, SmPointer /*AData*/, int ACount, char** ANames) {
    for (int i = 0; i < ACount; ++i)
        std::free(ANames[i]);
    std::free(ANames);
}

void GetProperties(SmsConn AConn, SmPointer /*AData*/) {
    SmsReturnProperties(AConn, 0, nullptr);
}

Status NewClient(SmsConn AConn, SmPointer /*AData*/, unsigned long* AMask, SmsCallbacks* ACallbacks,
                 char** /*AFailure*/) {
    gClients.push_back(AConn);
    *AMask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
             SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
             SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
             SmsGetPropertiesProcMask;
    ACallbacks->register_client.callback = RegisterClient;
    ACallbacks->interact_request.callback = InteractRequest;
    ACallbacks->interact_done.callback = InteractDone;
    ACallbacks->save_yourself_request.callback = SaveYourselfRequest;
    ACallbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    ACallbacks->save_yourself_done.callback = SaveYourselfDone;
    ACallbacks->close_connection.callback = CloseConnection;
    ACallbacks->set_properties.callback = SetProperties;
    ACallbacks->delete_properties.callback = DeleteProperties;
    ACallbacks->get_properties.callback = GetProperties;
    return 1;
}

Bool AcceptEveryHost(char* /*AHost*/) {
    return True;
}

} // namespace

int main() {
    if (pipe(gSignalPipe) != 0)
        return 2;
    for (const int number : {SIGUSR1, SIGUSR2, SIGTERM})
        std::signal(number, OnSignal);

    char error[256] = "";
    if (SmsInitialize("appshell-e2e", "1.0", NewClient, nullptr, AcceptEveryHost, sizeof error, error) == 0) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 2;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (IceListenForConnections(&count, &listeners, sizeof error, error) == 0) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 2;
    }
    // Only the local socket: no network, and no authentication to set up.
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], AcceptEveryHost);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (id != nullptr && std::string_view(id).starts_with("local/"))
            local.push_back(listeners[i]);
        std::free(id);
    }
    if (local.empty())
        return 2;
    char* address = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    std::printf("listening %s\n", address);
    std::fflush(stdout);
    std::free(address);

    while (true) {
        std::vector<pollfd> fds{{gSignalPipe[0], POLLIN, 0}};
        for (IceListenObj listener : local)
            fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        // The connections polled now: accepting one below adds to gConnections, not to these.
        const std::vector<IceConn> connections = gConnections;
        for (IceConn connection : connections)
            fds.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if ((fds[0].revents & POLLIN) != 0) {
            char number = 0;
            if (read(gSignalPipe[0], &number, 1) == 1) {
                if (number == SIGUSR1) {
                    gCancelled = false;
                    for (SmsConn client : gClients)
                        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
                } else if (number == SIGUSR2) {
                    for (SmsConn client : gClients)
                        SmsDie(client);
                } else {
                    return 0;
                }
            }
        }
        for (std::size_t i = 0; i < local.size(); ++i) {
            if ((fds[1 + i].revents & POLLIN) == 0)
                continue;
            IceAcceptStatus status = IceAcceptSuccess;
            IceConn connection = IceAcceptConnection(local[i], &status);
            if (connection == nullptr)
                continue;
            // The connection's set-up runs in the ICE messages that follow.
            while (IceConnectionStatus(connection) == IceConnectPending)
                if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            if (IceConnectionStatus(connection) == IceConnectAccepted)
                gConnections.push_back(connection);
            else
                IceCloseConnection(connection);
        }
        const std::size_t first = 1 + local.size();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if ((fds[first + i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            // A client that closed its connection (CloseConnection) is gone from the list already.
            if (IceProcessMessages(connections[i], nullptr, nullptr) == IceProcessMessagesIOError &&
                std::find(gConnections.begin(), gConnections.end(), connections[i]) != gConnections.end()) {
                IceSetShutdownNegotiation(connections[i], False);
                IceCloseConnection(connections[i]);
                gConnections.erase(std::remove(gConnections.begin(), gConnections.end(), connections[i]),
                                   gConnections.end());
            }
        }
    }
}
// NOLINTEND(cppcoreguidelines-no-malloc)
