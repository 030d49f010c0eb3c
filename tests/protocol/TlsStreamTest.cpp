// Two TLS streams talking through strings: the handshake, text both ways, and the refusals a
// client must make (an authority it does not trust, a certificate for another host).
#include "protocol/TlsStream.h"

#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

using gridlark::protocol::TlsContext;
using gridlark::protocol::TlsStream;

namespace {

struct Certificates {
    std::string base = std::filesystem::temp_directory_path() / ("gridlark-tls-" + std::to_string(::getpid()));
    commontest::TestCertificates trusted = commontest::makeTestCertificates(base + "/trusted");
    commontest::TestCertificates other = commontest::makeTestCertificates(base + "/other");
    ~Certificates() { std::filesystem::remove_all(base); }
};

const Certificates& certificates() {
    static Certificates made;
    return made;
}

std::unique_ptr<TlsContext> serverContext() {
    std::string error;
    auto ctx = TlsContext::forServer(certificates().trusted.certFile, certificates().trusted.keyFile, error);
    EXPECT_TRUE(ctx) << error;
    return ctx;
}

std::unique_ptr<TlsContext> clientContext(const std::string& caFile) {
    std::string error;
    auto ctx = TlsContext::forClient(caFile, error);
    EXPECT_TRUE(ctx) << error;
    return ctx;
}

// Moves bytes between the two until neither has anything to say. False when one failed.
bool exchange(TlsStream& client, TlsStream& server, std::string& toServer, std::string& clientGot,
              std::string& serverGot) {
    for (int round = 0; round < 20 && !toServer.empty(); ++round) {
        std::string toClient;
        if (!server.receive(toServer.data(), toServer.size(), serverGot, toClient)) return false;
        toServer.clear();
        if (!client.receive(toClient.data(), toClient.size(), clientGot, toServer)) return false;
    }
    return true;
}

struct Link {
    std::unique_ptr<TlsContext> serverCtx = serverContext();
    std::unique_ptr<TlsContext> clientCtx;
    std::unique_ptr<TlsStream> server, client;
    std::string toServer, clientGot, serverGot;

    explicit Link(const std::string& caFile, const std::string& peer = "127.0.0.1")
        : clientCtx(clientContext(caFile)) {
        server = std::make_unique<TlsStream>(*serverCtx);
        client = std::make_unique<TlsStream>(*clientCtx, peer);
    }
    bool handshake() { return client->start(toServer) && exchange(*client, *server, toServer, clientGot, serverGot); }
};

}  // namespace

TEST(TlsStream, CarriesTextBothWaysOnceTheHandshakeIsDone) {
    Link link(certificates().trusted.caFile);
    // Sent before the handshake: held, then delivered in order.
    ASSERT_TRUE(link.client->send("0000{\"early\":1}", 15, link.toServer));
    ASSERT_TRUE(link.handshake()) << link.client->error() << link.server->error();
    EXPECT_TRUE(link.client->established());
    EXPECT_TRUE(link.server->established());
    EXPECT_EQ(link.serverGot, "0000{\"early\":1}");

    std::string big(300 * 1024, 'x');  // many records, each read whole on the other side
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    std::string toClient, got, none;
    ASSERT_TRUE(link.server->send(big.data(), big.size(), toClient));
    EXPECT_GT(toClient.size(), big.size());
    // Fed in uneven pieces, as a socket hands them over.
    for (size_t at = 0; at < toClient.size(); at += 1777)
        ASSERT_TRUE(link.client->receive(toClient.data() + at, std::min<size_t>(1777, toClient.size() - at), got, none));
    EXPECT_EQ(got, big);

    std::string closing, serverPlain, reply;
    link.client->close(closing);
    ASSERT_TRUE(link.server->receive(closing.data(), closing.size(), serverPlain, reply));
    EXPECT_TRUE(link.server->peerClosed());
}

TEST(TlsStream, ClientRefusesACertificateItCannotTrust) {
    struct Case {
        const char* what;
        std::string caFile;
        std::string peer;
    } cases[] = {
        {"signed by another authority", certificates().other.caFile, "127.0.0.1"},
        {"made out to another address", certificates().trusted.caFile, "127.0.0.2"},
        {"made out to another host name", certificates().trusted.caFile, "game.example.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Link link(c.caFile, c.peer);
        ASSERT_TRUE(link.client->send("secret token", 12, link.toServer));
        EXPECT_FALSE(link.handshake());
        EXPECT_FALSE(link.client->established());
        EXPECT_NE(link.client->error().find("certificate"), std::string::npos) << link.client->error();
        EXPECT_EQ(link.serverGot, "");  // nothing the client held back ever left it
    }
}

TEST(TlsStream, ServerRefusesWhatIsNoTls) {
    auto ctx = serverContext();
    for (std::string input : {std::string("0000{\"userName\":\"plain\"}"), std::string(5000, '\x16')}) {
        TlsStream server(*ctx);
        std::string plain, wire;
        EXPECT_FALSE(server.receive(input.data(), input.size(), plain, wire));
        EXPECT_FALSE(server.error().empty());
        EXPECT_EQ(plain, "");
        std::string more;
        EXPECT_FALSE(server.receive("x", 1, plain, more));  // stays refused
    }
}

TEST(TlsContext, NamesTheFileItCannotUse) {
    std::string error;
    EXPECT_FALSE(TlsContext::forServer("/nonexistent/cert.pem", certificates().trusted.keyFile, error));
    EXPECT_NE(error.find("/nonexistent/cert.pem"), std::string::npos) << error;
    EXPECT_FALSE(TlsContext::forServer(certificates().trusted.certFile, certificates().other.keyFile, error));
    EXPECT_NE(error.find(certificates().other.keyFile), std::string::npos) << error;
    EXPECT_FALSE(TlsContext::forClient("/nonexistent/ca.pem", error));
    EXPECT_NE(error.find("/nonexistent/ca.pem"), std::string::npos) << error;
}
