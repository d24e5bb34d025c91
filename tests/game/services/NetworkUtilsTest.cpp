/*
 * Tests the network helpers that need no connection. They cover splitting a query into a sorted
 * map, hashing, building the signed query, filling in the first-open parameters and reading the
 * endpoint's answer. Expected texts are written out in full, because a change of one character
 * would change the signature.
 */
#include "game/services/NetworkUtils.h"

#include <gtest/gtest.h>

#include <climits>

using game::FirstOpenEventResponse;
using game::NetworkUtils;
using Parameters = NetworkUtils::Parameters;

namespace {

TEST(NetworkUtils, ParsesQueries) {
    // A repeated key joins its values with a comma, and both & and ; separate pairs. "x=1=2" keeps
    // the second = in the value, while "=2" turns into a key without a value. A full URL without a
    // question mark has no parameters, but a bare word such as "flag" is one.
    const struct {
        const char* url;
        Parameters expected;
    } cases[] = {
        {"a=1&b=2&a=3", {{"a", "1,3"}, {"b", "2"}}},
        {"x=1=2", {{"x", "1=2"}}},
        {"flag", {{"flag", ""}}},
        {"?a=1;b=2&&;c", {{"a", "1"}, {"b", "2"}, {"c", ""}}},
        {"https://host/path?utm_source=crosspromo&Key=A&key=b",
         {{"utm_source", "crosspromo"}, {"Key", "A"}, {"key", "b"}}},
        {"a==1&=2", {{"a", "1"}, {"2", ""}}},
        {"https://host/path", {}},
        {"", {}},
        {"?", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkUtils::ParseQueryParameters(c.url), c.expected) << c.url;
}

TEST(NetworkUtils, Md5IsLowercaseHexOfTheBytes) {
    EXPECT_EQ(NetworkUtils::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(NetworkUtils::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // These two bytes are one accented letter in UTF-8; the hash runs over the bytes, not over
    // characters.
    EXPECT_EQ(NetworkUtils::Md5Sum("\xc3\xa9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
}

TEST(NetworkUtils, SignsTheSortedParametersWithTheAppKeyThenLeavesTheKeyOut) {
    // Listed out of order on purpose: the map sorts them, and the signature depends on the sorted
    // text.
    const Parameters parameters = {
        {"version", "0.3.0"}, {"device_id", "d1"}, {"rd", "42"}, {"platform", "ANDROID"}};
    // The key parameter heaph carries the value of rd and takes its sorted place between device_id
    // and platform. It is hashed but not sent.
    const std::string signedText = "device_id=d1&heaph=42&platform=ANDROID&rd=42&version=0.3.0";
    const std::string sign = NetworkUtils::Md5Sum(signedText);
    EXPECT_EQ(NetworkUtils::SignedQuery("heaphunt2026", parameters),
              "device_id=d1&platform=ANDROID&rd=42&sign=" + sign + "&version=0.3.0");
    // The key is the app id's first five characters: another id, another signature.
    EXPECT_NE(NetworkUtils::SignedQuery("other-app", parameters),
              NetworkUtils::SignedQuery("heaphunt2026", parameters));
    EXPECT_EQ(NetworkUtils::SignedQuery("abcd", parameters), "") << "an app id needs five characters";
}

TEST(NetworkUtils, FirstOpenParametersAreCompleteAndUrlSafe) {
    // The space, & and = in the id each become an underscore, so the value needs no escaping in
    // the query.
    const Parameters plain = NetworkUtils::FirstOpenParameters("id with&odd=chars", false);
    for (const char* key :
         {"country", "device_id", "device_model", "os_version", "platform", "rd", "version"})
        EXPECT_TRUE(plain.count(key)) << key;
    // Together with the loop above, the size rules out any further parameter, such as track_type,
    // which belongs to the other variant.
    EXPECT_EQ(plain.size(), 7u);
    EXPECT_EQ(plain.at("platform"), "ANDROID");
    EXPECT_EQ(plain.at("device_id"), "id_with_odd_chars");
    const long long rd = std::stoll(plain.at("rd"));
    EXPECT_GE(rd, 0);
    EXPECT_LT(rd, INT_MAX);
    // A separator inside a value would split it when the query is parsed, and the signature would
    // no longer match.
    for (const auto& [key, value] : plain)
        EXPECT_EQ(value.find_first_of("&=?# %"), std::string::npos) << key << "=" << value;

    const Parameters att = NetworkUtils::FirstOpenParameters("d", true);
    EXPECT_EQ(att.at("track_type"), "ATT");
}

TEST(NetworkUtils, ReadsTheEndpointAnswer) {
    const auto accepted = NetworkUtils::ReadResponse(R"({"status":0,"msg":"ok"})");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 0);
    EXPECT_EQ(accepted->msg, "ok");
    // A missing msg is accepted, since the status alone decides.
    const auto refused = NetworkUtils::ReadResponse(R"({"status":7})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 7);
    // The status must be present and be a number: the text "0" is rejected, as is valid JSON that
    // is not an object.
    for (const char* bad : {"", "not json", "[]", R"({"msg":"no status"})", R"({"status":"0"})"})
        EXPECT_FALSE(NetworkUtils::ReadResponse(bad)) << bad;
}

} // namespace
