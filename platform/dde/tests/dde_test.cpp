/*
 * Checks the DDE frame format, then whole conversations between clients and servers over Unix
 * sockets. Apart from the frame test, each test gets a fresh runtime directory, so an initiate
 * finds only the sockets that test made. A ThreadServer answers on its own thread while the test
 * body plays the client, sending with Post and picking answers by type and peer with Take. The
 * server's terminate count may lag behind the client, so it is polled with WaitFor.
 */
#include "platform/dde/dde.h"
#include "platform/dde/testing/deaf_client.h"
#include "platform/dde/testing/private_session.h"
#include "platform/dde/testing/thread_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace platform::dde;
using namespace std::chrono_literals;

namespace {

// A private runtime directory for each test.
class DdeTest : public ::testing::Test {
 protected:
  platform::dde::testing::PrivateSession session_;
  // Must stay below session_: members are initialized in order of declaration, and this one asks
  // session_ for its path.
  std::string dir_ = session_.path("runtime");
};

using ThreadServer = platform::dde::testing::ThreadServer;

// A status of 0 leaves the kAckPositive bit clear, which the client sees as a refusal; the command
// is still acknowledged.
std::uint16_t RefuseBad(const std::string& command) {
  return command.find("bad") == std::string::npos ? kAckPositive : 0;
}

TEST(DdeFrame, RoundTripsAndRejectsGarbage) {
  Message m;
  m.type = WM_DDE_DATA;
  m.status = 0x8123;
  m.item = "item";
  // The explicit length keeps the embedded NUL; built from the bare literal, the string would end
  // after "a".
  m.text = std::string("a\0b", 3);
  std::string frame = Encode(m);
  Message back;
  // 0 asks for more bytes, while -1 below means that no further bytes could make the frame valid.
  EXPECT_EQ(Decode(frame.substr(0, frame.size() - 1), back), 0);  // not whole yet
  ASSERT_EQ(Decode(frame + "rest", back), static_cast<long>(frame.size()));
  EXPECT_EQ(back.type, m.type);
  EXPECT_EQ(back.status, m.status);
  EXPECT_EQ(back.item, m.item);
  EXPECT_EQ(back.text, m.text);

  std::string bad = frame;
  bad[8] = '\x7f';  // the first string's length runs past the frame
  EXPECT_EQ(Decode(bad, back), -1);
  // Only the four size bytes are given, so the size alone must condemn the frame; a 0 here would
  // keep a reader waiting for the rest.
  EXPECT_EQ(Decode(std::string("\xff\xff\xff\x7f", 4), back), -1);  // too large
  EXPECT_EQ(Decode(std::string("\x02\0\0\0xx", 6), back), -1);      // too small
}

TEST_F(DdeTest, ConversationExecutesAndTerminates) {
  ThreadServer server("PROGMAN", "PROGMAN", true, RefuseBad);
  ASSERT_TRUE(server.listening);
  EXPECT_EQ(ListeningSockets("Progman", "progman"), std::vector<std::string>{server.server.socketPath()});
  struct stat st;
  ASSERT_EQ(stat(server.server.socketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dir_ + "/dde").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  Client client;
  EXPECT_EQ(client.Initiate("progman", "Progman"), 1);  // atoms ignore case
  auto ack = client.Take(1000ms, WM_DDE_ACK);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->application, "PROGMAN");
  PeerId peer = ack->peer;

  // RefuseBad accepts the first command and gives 0 for the second; both must come back with their
  // own text.
  for (const char* command : {"[CreateGroup(x)]", "[bad]"}) {
    Message exec;
    exec.type = WM_DDE_EXECUTE;
    exec.text = command;
    ASSERT_TRUE(client.Post(peer, exec));
    auto answer = client.Take(2000ms, WM_DDE_ACK, peer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, command);
    EXPECT_EQ((answer->status & kAckPositive) != 0, std::string(command) != "[bad]");
  }
  Message bye;
  bye.type = WM_DDE_TERMINATE;
  ASSERT_TRUE(client.Post(peer, bye));
  auto reply = client.Take(2000ms, WM_DDE_TERMINATE, peer);
  ASSERT_TRUE(reply);
  // The handler counts on the server's thread, so the test looks every 10 ms, up to 300 times,
  // instead of once.
  EXPECT_TRUE(ThreadServer::WaitFor([&] { return server.terminates == 1; }));
  EXPECT_EQ(server.commands(), (std::vector<std::string>{"[CreateGroup(x)]", "[bad]"}));
}

TEST_F(DdeTest, InitiateReachesOnlyMatchingServersAndCollectsEveryAnswer) {
  ThreadServer first, second, other("PROGMAN", "Groups"), silent("PROGMAN", "PROGMAN", false);
  Client client;
  // Counts the servers reached, not those that accept: first, second and silent match, while other
  // listens on a different topic. Only two of the three acknowledge.
  EXPECT_EQ(client.Initiate("PROGMAN", "PROGMAN"), 3);
  // The loop below takes with no wait, so the answers must already be in when Initiate returns.
  std::vector<PeerId> answered;
  while (auto ack = client.Take(0ms, WM_DDE_ACK)) answered.push_back(ack->peer);
  EXPECT_EQ(answered.size(), 2u);
  EXPECT_EQ(other.initiates, 0);
  EXPECT_EQ(silent.initiates, 1);
  // The one that declined left nothing behind.
  EXPECT_FALSE(client.Take(0ms));
}

using DeafClient = platform::dde::testing::DeafClient;

TEST_F(DdeTest, AClientThatReadsNoAnswersBlocksNoOtherClient) {
  ThreadServer server;
  ASSERT_TRUE(server.listening);
  // The default command is 4,013 characters long and each acknowledge repeats it, so 2,000
  // executes would call for about 8 MB of answers.
  DeafClient deaf(server.server.socketPath());
  ASSERT_TRUE(deaf.connected());
  // Megabytes of answers would wait for it: far more than a socket holds.
  int sent = deaf.Flood(2000);
  // Flood may stop early with its last frame part sent. That execute is counted too, and TakeAcks
  // sends the remainder before expecting its answer.
  ASSERT_GT(sent, 0);

  Client client;
  ASSERT_EQ(client.Initiate("PROGMAN", "PROGMAN"), 1);
  auto ack = client.Take(2000ms, WM_DDE_ACK);
  ASSERT_TRUE(ack) << "the server did not answer the initiate";
  Message exec;
  exec.type = WM_DDE_EXECUTE;
  exec.text = "[CreateGroup(Quavlet)]";
  ASSERT_TRUE(client.Post(ack->peer, exec));
  auto answer = client.Take(2000ms, WM_DDE_ACK, ack->peer);
  ASSERT_TRUE(answer) << "the server did not answer the execute";
  EXPECT_EQ(answer->text, exec.text);

  // Once it reads, the slow client gets every answer: the initiate's and
  // one for each execute, nothing lost.
  EXPECT_EQ(deaf.TakeAcks(sent + 1), sent + 1);
}

TEST_F(DdeTest, NoServerMeansNoAnswer) {
  Client client;
  EXPECT_EQ(client.Initiate("PROGMAN", "PROGMAN", 100ms), 0);
  EXPECT_FALSE(client.Take(50ms));
}

TEST_F(DdeTest, HangupsAreTerminatesAndStaleSocketsGo) {
  std::string path;
  {
    // Declared before the client, so it is destroyed after it; its thread is joined before the
    // Server member goes, and the socket file must then be gone.
    ThreadServer server;
    path = server.server.socketPath();
    Client client;
    ASSERT_EQ(client.Initiate("PROGMAN", "PROGMAN"), 1);
    auto ack = client.Take(1000ms, WM_DDE_ACK);
    ASSERT_TRUE(ack);
    // No WM_DDE_TERMINATE is posted here, yet the handler must still hear of the end through
    // OnTerminate.
    client.Disconnect(ack->peer);
    EXPECT_TRUE(ThreadServer::WaitFor([&] { return server.terminates == 1; }));  // it hung up
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  // A server that goes away mid-conversation leaves a terminate.
  auto server = std::make_unique<ThreadServer>();
  Client client;
  ASSERT_EQ(client.Initiate("PROGMAN", "PROGMAN"), 1);
  auto ack = client.Take(1000ms, WM_DDE_ACK);
  ASSERT_TRUE(ack);
  server.reset();
  auto gone = client.Take(1000ms, WM_DDE_TERMINATE, ack->peer);
  ASSERT_TRUE(gone);
  EXPECT_FALSE(client.IsConnected(ack->peer));
  EXPECT_FALSE(client.Take(5000ms, WM_DDE_ACK, ack->peer));  // returns at once

  // A socket left by a server that died is cleaned up by the next initiate.
  std::string stale = SocketDirectory() + "/PROGMAN.PROGMAN.999999.0";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, stale.c_str());
  // Binding creates the file and closing the descriptor does not remove it, which leaves a socket
  // that nobody listens on.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  EXPECT_TRUE(std::filesystem::exists(stale));
  Client again;
  EXPECT_EQ(again.Initiate("PROGMAN", "PROGMAN", 100ms), 0);
  EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(DdeTest, RefusesAPublicSocketDirectory) {
  ASSERT_EQ(mkdir((dir_ + "/dde").c_str(), 0777), 0);
  // mkdir's mode is cut by the umask (022 turns 0777 into 0755), so the open mode is set again
  // explicitly.
  chmod((dir_ + "/dde").c_str(), 0777);
  std::string error;
  // An empty path is the failure result, and the reason goes into the error text; Listen must fail
  // on the same directory.
  EXPECT_EQ(SocketDirectory(&error), "");
  EXPECT_NE(error.find("private"), std::string::npos);
  Server server;
  EXPECT_FALSE(server.Listen("PROGMAN", "PROGMAN"));
}

}  // namespace
