// A session manager of the X session management protocol, as small as the
// end-to-end check of a logout needs: it prints the address a client finds
// it by ("SESSION_MANAGER=..."), accepts clients, and on each line of its
// standard input ("shutdown") asks every client to save itself for a
// shutdown, allowing interaction. It prints what happens, one line each:
//   registered             a client has registered (and is asked to save
//                          its state, as a new client is: "saved" follows)
//   interact-request       a client asks to interact; it is let at once
//   interact-done cancel=N the client is done interacting (N = 1: it cancels)
//   save-done              the client has saved; then "die" when no client
//                          cancelled (the session ends), else
//                          "shutdown-cancelled"
//   closed                 a client has gone
// It ends when its standard input ends.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Client {
    SmsConn sms = nullptr;
    IceConn ice = nullptr;
    bool cancelled = false;
    bool shuttingDown = false; // the save asked for is one for a shutdown
};

std::vector<Client *> clients;
std::vector<IceConn> connections;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Status registerClient(SmsConn sms, SmPointer, char *previousId)
{
    if (previousId)
        std::free(previousId);
    char *id = SmsGenerateClientID(sms);
    const Status ok = SmsRegisterClientReply(sms, id);
    std::free(id);
    // A client new to the session is first asked to save its state at once,
    // as the protocol has a manager do; clients take it for that and ignore
    // it otherwise.
    SmsSaveYourself(sms, SmSaveLocal, False, SmInteractStyleNone, False);
    say("registered");
    return ok;
}

void interactRequest(SmsConn sms, SmPointer, int)
{
    say("interact-request");
    SmsInteract(sms);
}

void interactDone(SmsConn, SmPointer data, Bool cancel)
{
    auto *client = static_cast<Client *>(data);
    client->cancelled = cancel;
    std::printf("interact-done cancel=%d\n", cancel ? 1 : 0);
    std::fflush(stdout);
}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void phase2Request(SmsConn sms, SmPointer) { SmsSaveYourselfPhase2(sms); }

void saveYourselfDone(SmsConn sms, SmPointer data, Bool)
{
    auto *client = static_cast<Client *>(data);
    if (!client->shuttingDown) {
        SmsSaveComplete(sms);
        say("saved");
        return;
    }
    client->shuttingDown = false;
    say("save-done");
    if (client->cancelled) {
        SmsShutdownCancelled(sms);
        say("shutdown-cancelled");
    } else {
        SmsDie(sms);
        say("die");
    }
    client->cancelled = false;
}

void closeConnection(SmsConn sms, SmPointer data, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    auto *client = static_cast<Client *>(data);
    IceConn ice = SmsGetIceConnection(sms);
    SmsCleanUp(sms);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    for (auto it = clients.begin(); it != clients.end(); ++it)
        if (*it == client) {
            clients.erase(it);
            break;
        }
    for (auto it = connections.begin(); it != connections.end(); ++it)
        if (*it == ice) {
            connections.erase(it);
            break;
        }
    delete client;
    say("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp **props)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn sms, SmPointer) { SmsReturnProperties(sms, 0, nullptr); }

Status newClient(SmsConn sms, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    auto *client = new Client;
    client->sms = sms;
    clients.push_back(client);
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client = {registerClient, client};
    callbacks->interact_request = {interactRequest, client};
    callbacks->interact_done = {interactDone, client};
    callbacks->save_yourself_request = {saveYourselfRequest, client};
    callbacks->save_yourself_phase2_request = {phase2Request, client};
    callbacks->save_yourself_done = {saveYourselfDone, client};
    callbacks->close_connection = {closeConnection, client};
    callbacks->set_properties = {setProperties, client};
    callbacks->delete_properties = {deleteProperties, client};
    callbacks->get_properties = {getProperties, client};
    *mask = ~0UL;
    return 1;
}

// Every client on this machine may connect: the check runs on a private
// display in a private mount namespace.
Bool anyHost(char *) { return True; }

void ioError(IceConn) {}

} // namespace

int main()
{
    char error[256] = {};
    IceSetIOErrorHandler(ioError);
    if (!SmsInitialize("tavrel-test", "1", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], anyHost);
    char *ids = IceComposeNetworkIdList(count, listeners);
    std::printf("SESSION_MANAGER=%s\n", ids);
    std::fflush(stdout);
    std::free(ids);

    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn c : connections)
            fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents) {
            char line[64];
            if (!std::fgets(line, sizeof line, stdin))
                break;
            for (Client *c : clients) {
                c->shuttingDown = true;
                SmsSaveYourself(c->sms, SmSaveBoth, True, SmInteractStyleAny, False);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!fds[1 + i].revents)
                continue;
            IceAcceptStatus status;
            IceConn c = IceAcceptConnection(listeners[i], &status);
            if (!c)
                continue;
            // The connection setup finishes in the messages that follow.
            while (IceConnectionStatus(c) == IceConnectPending)
                if (IceProcessMessages(c, nullptr, nullptr) != IceProcessMessagesSuccess)
                    break;
            if (IceConnectionStatus(c) == IceConnectAccepted)
                connections.push_back(c);
            else
                IceCloseConnection(c);
        }
        const std::vector<IceConn> now = connections;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (!fds[1 + count + i].revents)
                continue;
            if (IceProcessMessages(now[i], nullptr, nullptr) == IceProcessMessagesIOError) {
                for (auto it = connections.begin(); it != connections.end(); ++it)
                    if (*it == now[i]) {
                        connections.erase(it);
                        break;
                    }
                IceSetShutdownNegotiation(now[i], False);
                IceCloseConnection(now[i]);
                say("closed");
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
