#include "content-publish/Publisher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "app/AppUtil.h"
#include "content-publish/LocalAuthority.h"
#include "content-publish/NginxConfig.h"
#include "content-publish/OfflineContent.h"
#include "content-publish/TreeCheck.h"
#include "content-server/CatalogAnswers.h"
#include "content-server/ContentApi.h"
#include "content-server/ContentServer.h"
#include "content/ApiPayloads.h"
#include "platform/net/HttpClient.h"
#include "platform/net/support/AwaitTask.h"
#include "platform/net/support/TlsPeers.h"
#include "support/LoopDriver.h"
#include "support/TempDir.h"
#include "tools/content-server/support/ContentFixture.h"

namespace hp::contentpublish {
namespace {

using namespace std::chrono_literals;
using contentserver::ContentCatalog;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "<missing " + path.string() + ">";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(NginxConfigTest, TheThresholdPatternMatchesExactlyThePlainNumbersFromTheThresholdOn) {
    std::mt19937_64 random(7);
    for (std::uint64_t threshold :
         {0ULL, 1ULL, 9ULL, 10ULL, 99ULL, 100ULL, 86400ULL, 1767225600ULL, 1799999999ULL, 999999999999999999ULL}) {
        SCOPED_TRACE(threshold);
        const std::regex pattern("^(" + AtLeastPattern(threshold) + ")$");
        std::vector<std::uint64_t> candidates{0, 1, 9, 10, 11, 86399, 86400, 86401, 999999999999999999ULL};
        for (std::int64_t delta = -12; delta <= 12; ++delta)
            if (static_cast<std::int64_t>(threshold) + delta >= 0) candidates.push_back(threshold + delta);
        for (std::uint64_t power = 1; power < 1000000000000000000ULL; power *= 10) {
            candidates.push_back(power);
            candidates.push_back(power - 1);
        }
        for (int i = 0; i < 200; ++i) candidates.push_back(random() % (threshold * 3 + 10));
        for (auto number : candidates) {
            if (number > 999999999999999999ULL) continue;
            EXPECT_EQ(std::regex_match(std::to_string(number), pattern), number >= threshold) << number;
        }
        for (const char* text : {"", "-1", "01", "+5", "1e3", "9999999999999999999"})
            EXPECT_FALSE(std::regex_match(std::string(text), pattern)) << text;
    }
}

class PublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteContent(content.Path(), 100);
        auto loaded = ContentCatalog::Load(content.Path());
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
        catalog = std::make_unique<ContentCatalog>(std::move(*loaded));
    }

    test::TempDir content;
    test::TempDir out;
    app::BuildSettings settings = test::GameSettings();
    std::unique_ptr<ContentCatalog> catalog;
};

TEST_F(PublishTest, TheTreeHoldsEveryPageTheGameCanAskForAndNoOther) {
    const auto tree = out.Path() / "published";
    ASSERT_EQ(Publish(*catalog, settings, {tree, "https://cdn.example.test", ""}), "");
    contentserver::CatalogAnswers answers(*catalog, "https://cdn.example.test");
    const auto api = tree / "www" / "_api";

    EXPECT_EQ(ReadText(api / "launch.json"), answers.Launch());
    struct Page {
        std::filesystem::path file;
        std::string body;
    };
    const std::int64_t lastDay = test::kFirstOnline / test::kDay + 99;
    const std::vector<Page> pages = {
        {"library/1/48-0.json", answers.CategoryPage(1, 48, 0)},
        {"library/1/48-48.json", answers.CategoryPage(1, 48, 48)},
        {"library/1/48-96.json", answers.CategoryPage(1, 48, 96)},
        {"library/2/48-48.json", answers.CategoryPage(2, 48, 48)},
        {"library/4/48-0.json", "[]"},
        {"library/unknown.json", "[]"},
        {"daily/none.json", "[]"},
        {"daily/day-" + std::to_string(test::kFirstOnline / test::kDay) + "/50-0.json",
         answers.DailyPage(test::kFirstOnline, 50, 0)},
        {"daily/day-" + std::to_string(lastDay) + "/50-50.json", answers.DailyPage(lastDay * test::kDay, 50, 50)},
        {"daily/day-" + std::to_string(lastDay) + "/50-100.json", "[]"},
        {"level/lvl-042.json", *answers.LevelDetail("lvl-042")},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.file.string());
        EXPECT_EQ(ReadText(api / page.file), page.body);
    }
    EXPECT_NE(answers.CategoryPage(1, 48, 96), "[]");
    for (const char* absent : {"library/1/48-144.json", "library/2/48-96.json", "library/4/48-48.json"})
        EXPECT_FALSE(std::filesystem::exists(api / absent)) << absent << ": past the page that ends the list";
    std::size_t dayFolders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(api / "daily")) dayFolders += entry.is_directory();
    EXPECT_EQ(dayFolders, 100u);

    EXPECT_EQ(ReadText(tree / "www" / "files" / "packages" / "lvl-007.zip"), test::FakeBytes(4096, 7));
    const std::string locations = ReadText(tree / "nginx" / "hueprint-locations.conf");
    EXPECT_NE(locations.find("root \"" + std::filesystem::absolute(tree / "www").string() + "\";"), std::string::npos);
    EXPECT_NE(locations.find("location = " + contentserver::ApiPaths::From(settings).Library + " {"),
              std::string::npos);
    EXPECT_NE(ReadText(tree / "nginx" / "hueprint-maps.conf").find("\"~^(0|-?[1-9][0-9]{0,17})$\" \"none\";"),
              std::string::npos);

    EXPECT_NE(Publish(*catalog, settings, {tree, "https://cdn.example.test", ""}), "") << "the folder is not empty";
}

TEST_F(PublishTest, TheOfflineContentIsTheFirstPagesWithTheirThumbnailsForAServerAnywhere) {
    const std::int64_t now = test::kFirstOnline + 60 * test::kDay + 100;
    ASSERT_EQ(WriteOfflineContent(*catalog, {out.Path(), now}), "");
    // The server's own answers with no base address: every file address is relative to the server.
    contentserver::CatalogAnswers answers(*catalog, "");
    const auto folder = out.Path() / "init_data";

    auto launch = transfer::ParseApiLaunch(ReadText(folder / "init_data"));
    ASSERT_TRUE(launch.Ok()) << launch.ErrorText();
    EXPECT_EQ((*launch.Value()->kite_flying)[0]->desert_mirage, "/files/banners/daily.webp");
    for (const auto& category : *launch.Value()->pigeon_hole) {
        SCOPED_TRACE(*category->pigeonhole_stamp);
        EXPECT_EQ(ReadText(folder / *category->pigeonhole_stamp),
                  answers.CategoryPage(category->footprint_marker, 48, 0));
    }
    auto daily = transfer::ParseLevelList(ReadText(folder / "daily_data"));
    ASSERT_TRUE(daily.Ok()) << daily.ErrorText();
    EXPECT_EQ(daily.Value()->size(), 50u);
    EXPECT_EQ(daily.Value()->front()->paint_stamp, "lvl-060") << "the newest level online at the time given";
    EXPECT_EQ(daily.Value()->front()->compressed_art_v2, "/files/packages/lvl-060.zip");

    // Every thumbnail of those pages and every banner, under the digest of the address the packaged page gives.
    auto forYou = transfer::ParseLevelList(ReadText(folder / "cat-for-you"));
    ASSERT_TRUE(forYou.Ok()) << forYou.ErrorText();
    const auto& first = *forYou.Value()->front();
    EXPECT_EQ(first.image512_link, "/files/thumbnails/lvl-099.webp");
    EXPECT_EQ(ReadText(folder / "images" / (app::AppUtil::GetMD5(*first.image512_link) + ".webp")),
              test::FakeBytes(300, 1099));
    EXPECT_EQ(ReadText(folder / "images" / (app::AppUtil::GetMD5("/files/banners/daily.webp") + ".webp")),
              test::FakeBytes(200, 7));
    std::size_t images = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "images")) ++images;
    EXPECT_EQ(images, 96u + 1u) << "the first pages of Even and Odd reach down to lvl-004 and lvl-005, and the banner";
}

// nginx in the foreground with everything it writes in `folder`, serving the published tree over TLS.
class PublishedNginx {
public:
    PublishedNginx(const std::filesystem::path& folder, const std::filesystem::path& tree,
                   const std::filesystem::path& tls, int port)
        : _port(port) {
        std::filesystem::create_directories(folder / "temp");
        const std::string dir = folder.string();
        test::WriteFile(folder / "nginx.conf",
                        "daemon off;\nmaster_process off;\npid " + dir + "/nginx.pid;\nerror_log " + dir +
                            "/error.log info;\nevents { worker_connections 64; }\nhttp {\n  access_log " + dir +
                            "/access.log;\n  client_body_temp_path " + dir + "/temp/body;\n  proxy_temp_path " + dir +
                            "/temp/proxy;\n  fastcgi_temp_path " + dir + "/temp/fastcgi;\n  uwsgi_temp_path " + dir +
                            "/temp/uwsgi;\n  scgi_temp_path " + dir + "/temp/scgi;\n  include " +
                            (tree / "nginx" / "hueprint-maps.conf").string() + ";\n  server {\n    listen 127.0.0.1:" +
                            std::to_string(port) + " ssl;\n    ssl_certificate " + (tls / "server.pem").string() +
                            ";\n    ssl_certificate_key " + (tls / "server.key").string() + ";\n    include " +
                            (tree / "nginx" / "hueprint-locations.conf").string() + ";\n  }\n}\n");
        _process = std::make_unique<test::BackgroundProgram>(
            std::vector<std::string>{test::FindProgram("nginx")->string(), "-p", dir, "-c", dir + "/nginx.conf", "-e",
                                     dir + "/error.log"},
            folder / "nginx.out");
        if (!test::AcceptsConnections(port, 5s))
            throw std::runtime_error("nginx did not start: " + ReadText(folder / "error.log") + _process->Output());
    }
    std::string Origin() const { return "https://127.0.0.1:" + std::to_string(_port); }

private:
    int _port;
    std::unique_ptr<test::BackgroundProgram> _process;
};

TEST_F(PublishTest, NginxServingThePublishedTreeGivesTheGameTheSameAnswersAsTheContentServer) {
    if (!test::FindProgram("nginx")) GTEST_SKIP() << "nginx is not installed (scripts/install-deps)";
    ASSERT_EQ(MakeLocalAuthority(out.Path() / "tls", 2), "");
    const int nginxPort = test::FreeLoopbackPort();
    const std::string nginxHost = "127.0.0.1:" + std::to_string(nginxPort);
    ASSERT_EQ(Publish(*catalog, settings, {out.Path() / "tree", "https://" + nginxHost, ""}), "");
    PublishedNginx nginx(out.Path() / "nginx", out.Path() / "tree", out.Path() / "tls", nginxPort);

    contentserver::ServerOptions options;
    options.ContentDir = content.Path();
    options.Certificate = out.Path() / "tls" / "server.pem";
    options.Key = out.Path() / "tls" / "server.key";
    auto started = contentserver::ContentServer::Start(*catalog, settings, options, {});
    ASSERT_TRUE(started.Ok()) << started.ErrorText();

    const auto paths = contentserver::ApiPaths::From(settings);
    auto signedPath = [&](const std::string& path, const transfer::QueryParams& params) {
        return path + "?" + test::SignedQuery(params, settings);
    };
    const std::int64_t firstDay = test::kFirstOnline;
    struct Request {
        std::string path;
        std::optional<std::int64_t> rangeStart;
    };
    std::vector<Request> requests;
    auto add = [&](std::string path) { requests.push_back({std::move(path), std::nullopt}); };
    add(signedPath(paths.Launch, {{"appInfoIdentifier", "32"}, {"lang", "enus"}, {"softwareVersion", "0.1.0"}}));
    for (int category : {1, 2, 3, 4, 99, -1})
        for (int start : {0, 48, 96, 144})
            add(signedPath(paths.Library, test::PageParams(category, 48, start, firstDay)));
    for (std::int64_t time : {firstDay - 1, firstDay, firstDay + test::kDay - 1, firstDay + 41 * test::kDay + 7,
                              firstDay + 99 * test::kDay, firstDay + 5000 * test::kDay, std::int64_t{-3}})
        for (int start : {0, 50, 100}) add(signedPath(paths.Daily, test::DailyParams(50, start, time)));
    add(signedPath(paths.Level, {{"appInfoIdentifier", "32"}, {"paint_stamp", "lvl-017"}}));
    add(signedPath(paths.Level, {{"appInfoIdentifier", "32"}, {"paint_stamp", "lvl-999"}}));
    add(signedPath(paths.Level, {{"appInfoIdentifier", "32"}, {"paint_stamp", ""}}));
    auto badCount = test::PageParams(1, 48, 0, firstDay);
    badCount["maxCount"] = "048";
    add(signedPath(paths.Library, badCount));
    auto noTime = test::DailyParams(50, 0, firstDay);
    noTime.erase("timeRecord");
    add(signedPath(paths.Daily, noTime));
    add("/files/packages/lvl-005.zip");
    add("/files/thumbnails/lvl-005.webp");
    add("/files/banners/daily.webp");
    requests.push_back({"/files/packages/lvl-005.zip", 1000});
    requests.push_back({"/files/packages/lvl-005.zip", 4096});

    test::LoopDriver driver;
    net::HttpClient client(driver.loop, {.ExtraCaBundle = (out.Path() / "tls" / "ca.pem").string()});
    for (const auto& request : requests) {
        SCOPED_TRACE(request.path + (request.rangeStart ? " from " + std::to_string(*request.rangeStart) : ""));
        auto fromNginx = test::AwaitTask(
            driver,
            client.Get({.Url = nginx.Origin() + request.path, .Timeout = 20s, .RangeStart = request.rangeStart}));
        // Reached under nginx's host name, the content server builds the same addresses.
        auto fromServer = test::AwaitTask(driver, client.Get({.Url = (*started)->Origin() + request.path,
                                                              .Headers = {{"Host", nginxHost}},
                                                              .Timeout = 20s,
                                                              .RangeStart = request.rangeStart}));
        ASSERT_TRUE(fromNginx.Completed()) << fromNginx.Error;
        ASSERT_TRUE(fromServer.Completed()) << fromServer.Error;
        EXPECT_EQ(fromNginx.Status, fromServer.Status);
        EXPECT_EQ(fromNginx.Result, fromServer.Result);
        if (fromServer.Status < 400) {
            EXPECT_EQ(fromNginx.BodyText(), fromServer.BodyText());
        }
    }
}

// The published tree asked of the server that should serve it; 100 levels make 261 pages and 201 files.
class TreeCheckTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        ASSERT_EQ(MakeLocalAuthority(out.Path() / "tls", 2), "");
    }
    std::filesystem::path Tree() const { return out.Path() / "tree"; }
    TreeCheckReport Check(const std::string& origin) const {
        return CheckPublishedTree(settings, {Tree(), origin, out.Path() / "tls" / "ca.pem"});
    }
};

TEST_F(TreeCheckTest, TheContentServerAnswersEveryPageAndFileOfItsPublishedTreeIdentically) {
    contentserver::ServerOptions options;
    options.ContentDir = content.Path();
    options.Certificate = out.Path() / "tls" / "server.pem";
    options.Key = out.Path() / "tls" / "server.key";
    auto started = contentserver::ContentServer::Start(*catalog, settings, options, {});
    ASSERT_TRUE(started.Ok()) << started.ErrorText();
    const std::string origin = (*started)->Origin();
    ASSERT_EQ(Publish(*catalog, settings, {Tree(), origin, ""}), "");

    TreeCheckReport report = Check(origin);
    EXPECT_TRUE(report.Ok()) << testing::PrintToString(report.problems);
    EXPECT_EQ(report.pages, 261) << "the launch data, 8 category pages, 152 daily pages and 100 level details";
    EXPECT_EQ(report.files, 201) << "100 packages, 100 thumbnails and the banner";

    // A page and a package that the server no longer answers as published, and a level it does not know.
    test::WriteFile(Tree() / "www" / "_api" / "library" / "2" / "48-0.json", "[]");
    test::WriteFile(Tree() / "www" / "files" / "packages" / "lvl-007.zip", "changed");
    test::WriteFile(Tree() / "www" / "_api" / "level" / "lvl-777.json", "{}");
    report = Check(origin);
    ASSERT_EQ(report.problems.size(), 3u) << testing::PrintToString(report.problems);
    const std::string problems = testing::PrintToString(report.problems);
    EXPECT_NE(problems.find("/files/packages/lvl-007.zip: 4096 bytes that differ"), std::string::npos) << problems;
    EXPECT_NE(problems.find("categoryId=2&"), std::string::npos) << problems;
    EXPECT_NE(problems.find("paint_stamp=lvl-777&sign=") , std::string::npos) << problems;
    EXPECT_NE(problems.find("answered 404"), std::string::npos) << problems;
}

TEST_F(TreeCheckTest, NginxServingThePublishedTreePassesTheCheckAndANonTreeDoesNot) {
    if (!test::FindProgram("nginx")) GTEST_SKIP() << "nginx is not installed (scripts/install-deps)";
    const int nginxPort = test::FreeLoopbackPort();
    const std::string origin = "https://127.0.0.1:" + std::to_string(nginxPort);
    ASSERT_EQ(Publish(*catalog, settings, {Tree(), origin, ""}), "");
    PublishedNginx nginx(out.Path() / "nginx", Tree(), out.Path() / "tls", nginxPort);

    TreeCheckReport report = Check(nginx.Origin());
    EXPECT_TRUE(report.Ok()) << testing::PrintToString(report.problems);
    EXPECT_EQ(report.pages + report.files, 261 + 201);

    EXPECT_FALSE(CheckPublishedTree(settings, {content.Path(), origin, out.Path() / "tls" / "ca.pem"}).Ok())
        << "the content folder is no published tree";
}

}  // namespace
}  // namespace hp::contentpublish
