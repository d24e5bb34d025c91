// The first-open report and the connectivity test against a real HTTPS server on 127.0.0.1.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/Reachability.h"
#include "game/services/NetworkUtils.h"
#include "game/services/StatisticsController.h"
#include "support/DriveProcess.h"
#include "support/LocalHttpsServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using game::NetworkSettings;
using game::NetworkUtils;
using testing_support::LocalHttpsServer;
using testing_support::TempDir;

namespace {

// The first five characters, "heaph", name the extra parameter that goes into the signature.
constexpr const char* kAppId = "heaphunt2026";
constexpr const char* kDeviceId = "5f2c9a1e-77b3-4d1a-9e0b-3c4d5e6f7a8b";

// The signature check the endpoint makes: the query without "sign", plus the app key, hashed.
bool SignatureHolds(const std::string& query, const std::string& appId) {
    // Both keys are tested before operator[] is used, because that operator would insert an empty
    // value for a missing key and change the text to be hashed.
    NetworkUtils::Parameters parameters = NetworkUtils::ParseQueryParameters(query);
    if (!parameters.count("sign") || !parameters.count("rd"))
        return false;
    const std::string sign = parameters["sign"];
    parameters.erase("sign");
    // For the app id above and rd=42 this adds heaph=42. The map keeps its keys sorted, so the
    // entry lands where the sender had it when signing.
    parameters[appId.substr(0, 5)] = parameters["rd"];
    return NetworkUtils::Md5Sum(NetworkUtils::JoinParameters(parameters)) == sign;
}

// Shares a runtime, a real curl client and a temporary folder for the server. A test starts its
// server first, then calls Configure with that server's host and certificate file, and then steps
// frames until the answer arrives.
class FirstOpenHttps : public ::testing::Test {
  protected:
    void SetUp() override {
        // The console is silenced, but lines still reach Log::Recent, which several tests read.
        engine::Log::SetConsoleLevel(engine::Log::Level::Off);
        engine::Log::ClearRecent();
        // The network state is static and outlives a fixture, so each test starts by clearing it.
        NetworkUtils::Reset();
    }
    void TearDown() override {
        // NetworkUtils holds a pointer to the fixture's client, so it is detached before the
        // client is destroyed.
        NetworkUtils::Configure(nullptr, {}, {});
        engine::Reachability::Override(std::nullopt);
    }

    void Configure(const std::string& host, const std::string& probe, const std::string& caFile,
                   std::string deviceId = kDeviceId) {
        // The short time-outs let a silent server fail after about 0.6 s, far below the 5 s that
        // RunFramesUntil allows.
        NetworkSettings settings;
        settings.reportHost = host;
        settings.probeUrl = probe;
        settings.http.caFile = caFile;
        settings.http.connectTimeoutMs = 300;
        settings.http.totalTimeoutMs = 600;
        // The id is captured by value because the detached thread may still be running after
        // Configure has returned.
        NetworkUtils::Configure(&client, settings, [deviceId](std::function<void(std::string)> answer) {
            // The platform answers on a thread of its own.
            std::thread([answer, deviceId] { answer(deviceId); }).detach();
        });
    }

    // Runs frames until done() or a few seconds of wall time; the frames it took.
    int RunFramesUntil(const std::function<bool()>& done, double wallSeconds = 5) {
        // The steady clock is used so that a change of the system time cannot shorten or stretch
        // the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        int frames = 0;
        while (!done() && std::chrono::steady_clock::now() < end) {
            runtime.Step();
            ++frames;
            // The pause gives the network and server threads time to work. It also limits the
            // frame count: a 0.6 s time-out spans at most about 300 frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }

    // Sends one report and waits for its callback. An empty result means that no answer came in
    // time, which the tests can tell apart from a refusal (false).
    std::optional<bool> Report() {
        std::optional<bool> answer;
        NetworkUtils::ReportPlyxFirstOpen(kAppId, [&answer](bool accepted) { answer = accepted; });
        RunFramesUntil([&] { return answer.has_value(); });
        return answer;
    }

    TempDir folder{"https"};
    engine::Runtime runtime;
    engine::CurlHttpClient client; // after the runtime: its threads stop first
};

TEST_F(FirstOpenHttps, SendsTheSignedQueryToTheEndpoint) {
    LocalHttpsServer server(folder.Path(), LocalHttpsServer::Mode::Answer);
    ASSERT_TRUE(server.Running());
    Configure(server.Host(), "", server.CaFile().string());
    EXPECT_EQ(Report(), std::optional<bool>(true));

    const std::vector<std::string> targets = server.Targets();
    // Stops the test here if the count is wrong, since the lines below index the first target.
    ASSERT_EQ(targets.size(), 1u);
    const std::string prefix = std::string("/tracker/firstopen/") + kAppId + "?";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(targets[0].rfind(prefix, 0), 0u) << targets[0];
    const std::string query = targets[0].substr(prefix.size());
    EXPECT_TRUE(SignatureHolds(query, kAppId)) << query;
    const NetworkUtils::Parameters sent = NetworkUtils::ParseQueryParameters(query);
    // The whole key list is compared, so an extra parameter fails the test as much as a missing
    // one does.
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"country", "device_id", "device_model", "os_version",
                                              "platform", "rd", "sign", "version"}));
    EXPECT_EQ(sent.at("device_id"), kDeviceId);
    EXPECT_EQ(sent.at("platform"), "ANDROID");
    // Sorted as sent: "sign" sits between "rd" and "version".
    EXPECT_NE(query.find("&sign="), std::string::npos);
    // The order is checked in the raw text because the parsed map sorts its keys and would hide a
    // wrong order.
    EXPECT_LT(query.find("&rd="), query.find("&sign="));
    EXPECT_LT(query.find("&sign="), query.find("&version="));

    // The device id, the signature and the random number must stay out of the log, even when the
    // report succeeds.
    for (const std::string& line : engine::Log::Recent()) {
        EXPECT_EQ(line.find(kDeviceId), std::string::npos) << line;
        EXPECT_EQ(line.find(sent.at("sign")), std::string::npos) << line;
        EXPECT_EQ(line.find("rd="), std::string::npos) << line;
    }
}

TEST_F(FirstOpenHttps, TheTrackingVariantSendsTheCallersIdWithItsFlag) {
    LocalHttpsServer server(folder.Path(), LocalHttpsServer::Mode::Answer);
    // The provider's id differs from the caller's, so the check on device_id below shows which of
    // the two was sent.
    Configure(server.Host(), "", server.CaFile().string(), "unused-adid");
    std::optional<bool> answer;
    NetworkUtils::ReportPlyxFirstOpenATT(kAppId, "caller-id-42",
                                         [&answer](bool accepted) { answer = accepted; });
    RunFramesUntil([&] { return answer.has_value(); });
    EXPECT_EQ(answer, std::optional<bool>(true));
    ASSERT_EQ(server.Targets().size(), 1u);
    const std::string query = server.Targets()[0].substr(server.Targets()[0].find('?') + 1);
    EXPECT_TRUE(SignatureHolds(query, kAppId)) << query;
    const NetworkUtils::Parameters sent = NetworkUtils::ParseQueryParameters(query);
    EXPECT_EQ(sent.at("device_id"), "caller-id-42");
    EXPECT_EQ(sent.at("track_type"), "ATT");
    // SetUp cleared the log, so the front line is the first one written since then.
    EXPECT_EQ(engine::Log::Recent().front(), "report plyx first open att");
}

TEST_F(FirstOpenHttps, AnswersOtherThanAcceptedFail) {
    // A refusing status, a body that is not JSON and JSON without a status all count as not
    // accepted. The single target per body shows that a refusal is not followed by a second
    // request within the wait.
    for (const char* body :
         {R"({"status":1,"msg":"duplicate"})", "<html>busy</html>", R"({"msg":"no status"})"}) {
        // Each server gets a folder of its own, so its files do not mix with those of the previous
        // round.
        TempDir own("https-body");
        LocalHttpsServer server(own.Path(), LocalHttpsServer::Mode::Answer, body);
        Configure(server.Host(), "", server.CaFile().string());
        EXPECT_EQ(Report(), std::optional<bool>(false)) << body;
        EXPECT_EQ(server.Targets().size(), 1u) << body;
    }
}

TEST_F(FirstOpenHttps, AnUntrustedCertificateSendsNothing) {
    LocalHttpsServer server(folder.Path(), LocalHttpsServer::Mode::Answer);
    Configure(server.Host(), "", ""); // the system's roots do not know the test's authority
    EXPECT_EQ(Report(), std::optional<bool>(false));
    // The TLS handshake comes before the HTTP request, so a client that rejects the certificate
    // never reveals the query. The server sees a failed handshake and no target.
    EXPECT_TRUE(server.Targets().empty());
    EXPECT_GE(server.FailedHandshakes(), 1);
}

TEST_F(FirstOpenHttps, ASilentServerIsGivenUpWhileFramesRun) {
    LocalHttpsServer server(folder.Path(), LocalHttpsServer::Mode::Silent);
    Configure(server.Host(), "", server.CaFile().string());
    std::optional<bool> answer;
    // The call is made directly and not through Report, because this test needs the number of
    // frames that the wait took.
    NetworkUtils::ReportPlyxFirstOpen(kAppId, [&answer](bool accepted) { answer = accepted; });
    const int frames = RunFramesUntil([&] { return answer.has_value(); });
    EXPECT_EQ(answer, std::optional<bool>(false));
    // The request waited on its own thread: many frames ran before its time-out came back.
    EXPECT_GT(frames, 20);
}

TEST_F(FirstOpenHttps, AnAllZeroAdvertisingIdReportsNothing) {
    LocalHttpsServer server(folder.Path(), LocalHttpsServer::Mode::Answer);
    Configure(server.Host(), "", server.CaFile().string(), "00000000-0000-0000-0000-000000000000");
    bool called = false;
    NetworkUtils::ReportPlyxFirstOpen(kAppId, [&called](bool) { called = true; });
    // No callback is expected, so there is no event to wait for. A fixed 0.3 s gives an unwanted
    // request time to show up.
    RunFramesUntil([] { return false; }, 0.3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(server.Targets().empty());
    // The log must name the reason for the skipped report without printing the id itself.
    bool logged = false;
    for (const std::string& line : engine::Log::Recent()) {
        logged = logged || line.rfind("illegal adid :", 0) == 0;
        EXPECT_EQ(line.find("0000-0000"), std::string::npos) << line;
    }
    EXPECT_TRUE(logged);
}

TEST_F(FirstOpenHttps, NetworkStateComesFromReachabilityAndTheTestRequest) {
    LocalHttpsServer good(folder.Path(), LocalHttpsServer::Mode::Answer);
    TempDir other("https-silent");
    LocalHttpsServer silent(other.Path(), LocalHttpsServer::Mode::Silent);
    const std::string goodProbe = "https://" + good.Host() + "/";
    const std::string silentProbe = "https://" + silent.Host() + "/";
    // When the probe is answered, the reachability decides between "wifi" and "cellular". A
    // network whose probe times out is "neterror", and no network at all is "notReachable".
    const struct {
        engine::NetworkReachability reachability;
        std::string probe;
        const char* expected;
    } cases[] = {
        {engine::NetworkReachability::ReachableViaLocalAreaNetwork, goodProbe, "wifi"},
        {engine::NetworkReachability::ReachableViaCarrierDataNetwork, goodProbe, "cellular"},
        {engine::NetworkReachability::ReachableViaLocalAreaNetwork, silentProbe, "neterror"},
        {engine::NetworkReachability::NotReachable, silentProbe, "notReachable"},
    };
    for (const auto& c : cases) {
        // Without this reset HasState would still be true from the previous case, and the wait
        // below would end at once with the old state.
        NetworkUtils::Reset();
        engine::Reachability::Override(c.reachability);
        Configure("", c.probe, good.CaFile().string());
        // The controller is a singleton, so earlier events are dropped to make the count of one
        // below meaningful.
        game::StatisticsController::Instance().ClearRecent();
        EXPECT_FALSE(NetworkUtils::HasState());
        NetworkUtils::ReportNetState();
        RunFramesUntil([] { return NetworkUtils::HasState(); });
        EXPECT_EQ(NetworkUtils::GetNetstate(), c.expected) << c.probe;
        const auto events = game::StatisticsController::Instance().TakeRecent();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["event"], "ad_netstate");
        EXPECT_EQ(events[0]["state"], c.expected);
        // The delay is measured time and differs between runs, so just its sign is checked.
        EXPECT_GE(events[0]["delay"].get<double>(), 0.0);
    }
}

} // namespace
