#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "detect/public_address.h"
#include "detect/detection.h"
#include "base/app_error.h"

namespace {

struct HostCase {
  const wchar_t* url;
  const wchar_t* label;
};

class HostLabelTable : public testing::TestWithParam<HostCase> {};

TEST_P(HostLabelTable, GivesHostAndWrittenPort) { EXPECT_EQ(nb::HostLabelOfUrl(GetParam().url), GetParam().label); }

INSTANTIATE_TEST_SUITE_P(
    Urls, HostLabelTable,
    testing::Values(HostCase{L"https://api.example.net", L"api.example.net"},
                    HostCase{L"https://api.example.net/", L"api.example.net"},
                    HostCase{L"http://echo.example.org/ip.php", L"echo.example.org"},
                    HostCase{L"http://127.0.0.1:8080/ip", L"127.0.0.1:8080"},
                    HostCase{L"http://127.0.0.1:80/", L"127.0.0.1:80"},  // a written port is shown
                    HostCase{L"http://host.example:/ip", L"host.example"},  // an empty port is none
                    HostCase{L"http://user:secret@host.example:81/x", L"host.example:81"},
                    HostCase{L"http://host.example?x=1", L"host.example"},
                    HostCase{L"http://host.example#top", L"host.example"},
                    HostCase{L"http://[2001:db8::1]:8080/ip", L"[2001:db8::1]:8080"},
                    HostCase{L"HTTP://Host.Example/IP", L"Host.Example"},
                    HostCase{L"host.example:8000/ip", L"host.example:8000"},  // no scheme
                    HostCase{L"file:///c:/ip.txt", L"file:///c:/ip.txt"}));   // no host: the URL

struct AnswerCase {
  const wchar_t* answer;
  const wchar_t* result;
};

class AnswerTable : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTable, JudgesTheAnswer) { EXPECT_EQ(nb::AnswerResult(GetParam().answer), GetParam().result); }

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTable,
    testing::Values(AnswerCase{L"192.0.2.45", L"192.0.2.45"}, AnswerCase{L"192.0.2.45\n", L"192.0.2.45"},
                    AnswerCase{L"198.51.100.2\r\n", L"198.51.100.2"},
                    // The carriage return goes too, so a three-digit last piece is accepted.
                    AnswerCase{L"198.51.100.200\r\n", L"198.51.100.200"},
                    AnswerCase{L"198.51.100.200\r", L"198.51.100.200"},
                    AnswerCase{L"\r\n203.0.113.9\n\n", L"203.0.113.9"}, AnswerCase{L"", nb::kAccessError},
                    AnswerCase{L"\r\n", nb::kAccessError},
                    AnswerCase{L"<html><body>192.0.2.45</body></html>", nb::kAccessError},
                    AnswerCase{L"192.0.2.45 192.0.2.46", nb::kAccessError},
                    AnswerCase{L"2001:db8::1\n", nb::kAccessError}, AnswerCase{L"256.1.1.1\n", nb::kAccessError},
                    AnswerCase{L"192.0.2.45\t\n", L"192.0.2.45\t"}));  // a tab is judged as IsIP judges it

TEST(DefaultServices, AreFourHttpsServicesWithTheirReportLabels) {
  const nb::ServiceSettings settings = nb::DefaultServiceSettings();
  const wchar_t* labels[] = {L"frmMain GetPublicIP", L"frmMain GetPublicIP2", L"frmMain GetPublicIP3",
                             L"frmMain GetPublicIP4"};
  EXPECT_EQ(settings.probeUrl.rfind(L"https://", 0), 0u);
  for (std::size_t i = 0; i < 4; ++i) {
    const nb::PublicService& service = settings.services[i];
    EXPECT_EQ(service.reportLabel, labels[i]);
    EXPECT_EQ(service.url.rfind(L"https://", 0), 0u) << i;
    EXPECT_FALSE(service.displayLabel.empty()) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(service.url, settings.services[j].url);
  }
  EXPECT_EQ(settings.bound, std::chrono::milliseconds(5000));
}

struct OverrideCase {
  std::map<std::wstring, std::wstring> stored;  // value name -> stored text; absent = missing
  std::wstring probe;                           // expected; empty: the default
  std::vector<std::wstring> urls;               // expected per service; empty: the default
  std::vector<std::wstring> labels;             // expected per service; empty: the default
};

class OverrideTable : public testing::TestWithParam<OverrideCase> {};

TEST_P(OverrideTable, ReplacesOnlyStoredNonBlankValues) {
  const OverrideCase& c = GetParam();
  const nb::ServiceSettings defaults = nb::DefaultServiceSettings();
  const nb::ServiceSettings settings = nb::ApplyServiceOverrides(defaults, [&](std::wstring_view name) {
    const auto found = c.stored.find(std::wstring(name));
    return found == c.stored.end() ? std::optional<std::wstring>() : found->second;
  });
  EXPECT_EQ(settings.probeUrl, c.probe.empty() ? defaults.probeUrl : c.probe);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(settings.services[i].url, c.urls[i].empty() ? defaults.services[i].url : c.urls[i]) << i;
    EXPECT_EQ(settings.services[i].displayLabel, c.labels[i].empty() ? defaults.services[i].displayLabel : c.labels[i])
        << i;
    EXPECT_EQ(settings.services[i].reportLabel, defaults.services[i].reportLabel) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stored, OverrideTable,
    testing::Values(
        OverrideCase{{}, L"", {L"", L"", L"", L""}, {L"", L"", L"", L""}},
        OverrideCase{{{L"ProbeURL", L"http://probe.example/"}, {L"ServiceURL2", L"http://10.0.0.1:8080/ip"}},
                     L"http://probe.example/",
                     {L"", L"http://10.0.0.1:8080/ip", L"", L""},
                     {L"", L"10.0.0.1:8080", L"", L""}},
        // Empty and blank values keep the defaults.
        OverrideCase{{{L"ProbeURL", L""}, {L"ServiceURL1", L"   "}},
                     L"",
                     {L"", L"", L"", L""},
                     {L"", L"", L"", L""}},
        OverrideCase{{{L"ServiceURL1", L"http://a.example/1"},
                      {L"ServiceURL2", L"http://b.example/2"},
                      {L"ServiceURL3", L"  http://c.example:81/3  "},
                      {L"ServiceURL4", L"https://d.example/4"}},
                     L"",
                     {L"http://a.example/1", L"http://b.example/2", L"http://c.example:81/3", L"https://d.example/4"},
                     {L"a.example", L"b.example", L"c.example:81", L"d.example"}}));

struct RunCase {
  bool lanFails;
  bool probeSucceeds;
  std::vector<std::wstring> answers;  // what services 1..4 would answer ("!" raises inside the service)
  int asked;                          // how many services are asked
  std::optional<std::wstring> wan;
  std::vector<std::wstring> reported;  // the labels of the errors to report, in order
};

class RunTable : public testing::TestWithParam<RunCase> {};

TEST_P(RunTable, AsksInOrderUntilTheFirstAddress) {
  const RunCase& c = GetParam();
  nb::ServiceSettings settings = nb::DefaultServiceSettings();
  for (std::size_t i = 0; i < 4; ++i) settings.services[i].displayLabel = L"s" + std::to_wstring(i + 1);
  std::vector<std::wstring> shown;
  std::vector<std::wstring> asked;
  const nb::DetectionResult result = nb::RunDetection(
      settings, {[&] {
                   if (c.lanFails) throw nb::AppError(48, L"no library");
                   return std::wstring(L"192.0.2.2");
                 },
                 [&] {
                   EXPECT_EQ(shown.back(), nb::kConnectNotice);  // the notice comes first
                   return c.probeSucceeds;
                 },
                 [&](const nb::PublicService& service) {
                   asked.push_back(service.displayLabel);
                   const std::wstring& answer = c.answers[asked.size() - 1];
                   if (answer == L"!") return nb::ServiceAnswer{nb::kAccessError, nb::AppError(70, L"in use")};
                   return nb::ServiceAnswer{answer};
                 },
                 [&](nb::RunStep step) { shown.push_back(step.text); }, [] { return false; }});
  std::vector<std::wstring> expectedShown;
  std::vector<std::wstring> expectedAsked;
  if (!c.lanFails) expectedShown = {L"192.0.2.2", nb::kConnectNotice};
  for (int i = 1; i <= c.asked; ++i) {
    expectedShown.push_back(L"Trying s" + std::to_wstring(i) + L" ...");
    expectedAsked.push_back(L"s" + std::to_wstring(i));
  }
  if (c.wan) expectedShown.push_back(*c.wan);  // the IPv4 result, shown before anything of IPv6
  EXPECT_EQ(shown, expectedShown);
  EXPECT_EQ(asked, expectedAsked);
  EXPECT_EQ(result.lan, c.lanFails ? std::nullopt : std::optional<std::wstring>(L"192.0.2.2"));
  EXPECT_EQ(result.wan, c.wan);
  std::vector<std::wstring> reported;
  for (const nb::ErrorToReport& report : result.reports) reported.push_back(report.label);
  EXPECT_EQ(reported, c.reported);
}

const std::wstring kErr = nb::kAccessError;
const std::vector<std::wstring> kFour = {L"192.0.2.1", L"192.0.2.2", L"192.0.2.3", L"192.0.2.4"};

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RunTable,
    testing::Values(RunCase{false, false, kFour, 0, kErr, {}}, RunCase{false, true, kFour, 1, L"192.0.2.1", {}},
                    RunCase{false, true, {kErr, L"198.51.100.2", L"192.0.2.3", L"192.0.2.4"}, 2, L"198.51.100.2", {}},
                    RunCase{false, true, {kErr, kErr, L"192.0.2.3", L"192.0.2.4"}, 3, L"192.0.2.3", {}},
                    RunCase{false, true, {kErr, kErr, kErr, kErr}, 4, kErr, {}},
                    // An error inside a service is reported under its label, and the next is asked.
                    RunCase{false, true, {L"!", kErr, L"!", L"192.0.2.4"}, 4, L"192.0.2.4",
                            {L"frmMain GetPublicIP", L"frmMain GetPublicIP3"}},
                    // No LAN address to be had: reported, and nothing else is done.
                    RunCase{true, true, kFour, 0, std::nullopt, {L"frmMain Sub showIPs"}}));

// The IPv6 part comes after the IPv4 result and changes nothing of it: without a global IPv6 address
// nothing is asked over IPv6; with one, its own probe and services, in order, until an address.
TEST(RunIPv6, AsksOverIPv6OnlyWithAGlobalAddressAndAfterTheIPv4Result) {
  for (const bool hasIPv6 : {false, true}) {
    std::vector<std::wstring> seen;
    nb::DetectionSteps steps{[] { return std::wstring(L"192.0.2.2"); },
                             [] { return true; },
                             [](const nb::PublicService&) { return nb::ServiceAnswer{L"198.51.100.2"}; },
                             [&](nb::RunStep step) { seen.push_back(step.text); },
                             [] { return false; }};
    steps.lan6Address = [&]() -> std::optional<std::wstring> {
      seen.push_back(L"lan6");
      if (hasIPv6) return L"2001:db8::2";
      return std::nullopt;
    };
    steps.probe6 = [] { return true; };
    steps.ask6 = [&](const nb::PublicService& service) {
      seen.push_back(L"asked " + service.url);
      return nb::ServiceAnswer{service.url == L"https://ipv6.icanhazip.com" ? L"2001:db8::9" : kErr};
    };
    const nb::DetectionResult result = nb::RunDetection(nb::DefaultServiceSettings(), steps);
    EXPECT_EQ(result.wan, L"198.51.100.2");
    EXPECT_EQ(result.lan6, hasIPv6 ? std::optional<std::wstring>(L"2001:db8::2") : std::nullopt);
    EXPECT_EQ(result.wan6, hasIPv6 ? std::optional<std::wstring>(L"2001:db8::9") : std::nullopt);
    std::vector<std::wstring> expected = {L"192.0.2.2", nb::kConnectNotice, L"Trying api.ipify.org ...",
                                          L"198.51.100.2", L"lan6"};
    if (hasIPv6) {
      expected.insert(expected.end(), {nb::kConnect6Notice, L"Trying api6.ipify.org ...",
                                       L"asked https://api6.ipify.org", L"Trying ipv6.icanhazip.com ...",
                                       L"asked https://ipv6.icanhazip.com"});
    }
    EXPECT_EQ(seen, expected) << hasIPv6;
  }
}

}  // namespace
