// One file to share a map: what is written reads back the same, and every way a shared file can be bad is
// refused, before any of it is used, with a phrase that says what.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MapSamples.h"
#include "TestSupport.h"
#include "engine/core/Json.h"
#include "level/MapFile.h"
#include "level/MapShape.h"

namespace {

using eng::Json;

/// A file for the map's templates as given: its digest made over them, as a careful writer would.
std::string fileOf(const std::string& name, const Json& terrain, const Json& items, int version = 1) {
    // Going through pack gives the file all its usual fields, so a case differs from a good file
    // only in what it changes.
    Json j = *Json::parse(MapFile::pack(name, terrain, items));
    // The digest covers the two trees and not the version, so a wrong version is refused for
    // itself and not as a mismatch.
    j["version"] = version;
    // pack renames the roots; the digest goes over what the file then holds
    j["sha256"] = MapFile::digest(*j.get("terrain"), *j.get("items"));
    return j.dump();
}

}  // namespace

// The round trip is compared as dumped text, which covers names, the order of keys and the digits
// of each number at once.
TEST(MapFile, WhatIsPackedUnpacksTheSame) {
    test::SampleMap m = test::sampleMap("分享");
    m.terrain["generator"] = "tools/maps/make_maps.py";  // the mark of the tool stays at home
    std::string text = MapFile::pack("分享", m.terrain, m.items);
    MapFile::Contents c;
    std::string why;
    MapShape shape;
    ASSERT_TRUE(MapFile::unpack(text, c, why, &shape)) << why;
    EXPECT_EQ(c.name, "分享");
    EXPECT_EQ(c.game, DR_VERSION);
    EXPECT_EQ(c.terrain.get("generator"), nullptr);
    EXPECT_EQ(c.items.get("name")->asString(), "分享Item");
    // The generator mark was added last and is therefore the last member. Taking it off leaves
    // what the unpacked terrain should look like, since pack drops the mark.
    m.terrain.members().erase(m.terrain.members().end() - 1);
    EXPECT_EQ(c.terrain.dump(), m.terrain.dump()) << "every height as it was";
    EXPECT_EQ(c.items.dump(), m.items.dump());
    EXPECT_EQ(shape.pieces.size(), 300u);
    EXPECT_EQ(Json::parse(text)->get("format")->asString(), "dirtridge-map");
}

TEST(MapFile, RefusesEveryBadFileSayingWhy) {
    test::SampleMap good = test::sampleMap("好图");
    // Packed once and shared by the cases that damage the text itself; they work on copies.
    const std::string goodText = MapFile::pack("好图", good.terrain, good.items);
    struct Case {
        const char* what;
        std::function<std::string()> text;
        const char* says;
    };
    // Spoils a fresh map and then makes a matching digest through fileOf. Without that, these
    // files would be turned away for the digest and the check of the map's content would not be
    // reached.
    auto spoiled = [&](std::function<void(test::SampleMap&)> f, const std::string& name = "好图") {
        test::SampleMap m = test::sampleMap(name);
        f(m);
        return fileOf(name, m.terrain, m.items);
    };
    const Case cases[] = {
        {"truncated", [&] { return goodText.substr(0, goodText.size() / 2); }, "文件不完整或已损坏"},
        {"empty", [] { return std::string(); }, "文件不完整或已损坏"},
        {"not a map file", [] { return std::string(R"({"name": "GameScene", "objects": []})"); },
         "这不是地图文件"},
        {"format version 0", [&] { return fileOf("好图", good.terrain, good.items, 0); }, "格式版本不对"},
        {"a newer format version", [&] { return fileOf("好图", good.terrain, good.items, 2); },
         "格式版本 2 比这个游戏新"},
        {"a changed height the digest does not cover",
         [&] {
             Json j = *Json::parse(goodText);
             // The third of five heights lies in the middle of the piece, so 2.5 is within range
             // and the joints still meet. Only the old digest gives the change away.
             j["terrain"]["children"].items()[5]["components"].items()[2]["point3"].items()[1] = 2.5;
             return j.dump();
         },
         "校验值不符"},
        {"no digest",
         [&] {
             Json j = *Json::parse(goodText);
             // A text too short to be a digest is answered as a missing one, not as a mismatch.
             j["sha256"] = "abc";
             return j.dump();
         },
         "没有校验值"},
        {"a NaN height, written as null",
         [&] { return spoiled([](test::SampleMap& m) { m.terrains(10)["point3"].items()[1] = nullptr; }); },
         "terrain_10 的第 3 个高度不是有限的数"},
        {"a piece missing",
         [&] {
             return spoiled([](test::SampleMap& m) {
                 auto& kids = m.terrain.get("children")->items();
                 // Takes the last piece, so the gap is at the end of the row and the remaining
                 // pieces still run on without a break.
                 kids.erase(kids.begin() + 299);
             });
         },
         "缺少地形块 terrain_299"},
        {"an unknown item type",
         [&] {
             return spoiled([](test::SampleMap& m) {
                 // The path lies in the same folder as the real items, so the folder alone does
                 // not make a type known.
                 m.itemList().items()[0]["template"] = "Prefabs/itemPrefab/courseEnd";
             });
         },
         "游戏不认识"},
        {"10^6 items",
         [&] {
             // Made as text: the size is refused before anything is parsed.
             std::string item =
                 R"({"template":"Prefabs/itemPrefab/prop50","name":"prop50_a","position":[1,1,0]},)";
             std::string text =
                 R"({"format":"dirtridge-map","version":1,"game":"0.1.0","name":"好图","items":{"children":[)";
             // Each item takes 78 bytes, some 78 MB in all; reserving it once spares the repeated
             // copying while the text grows.
             text.reserve(text.size() + item.size() * 1'000'000 + 8);
             for (int i = 0; i < 1'000'000; ++i) text += item;
             // The comma after the last item becomes the bracket that closes the list. The two
             // braces added next close the items and the file, so the text is well formed and its
             // size is the reason for the refusal.
             text.back() = ']';
             return text + "}}";
         },
         "文件太大"},
        {"an oversized file", [&] { return goodText + std::string(MapFile::kMaxBytes, ' '); }, "文件太大"},
        {"a name with a separator", [&] { return spoiled([](test::SampleMap&) {}, "../../outside"); },
         "地图名不能含有文件夹分隔符"},
        {"a name with ..", [&] { return spoiled([](test::SampleMap&) {}, "a..b"); }, "地图名不能含有「..」"},
        {"a device name", [&] { return spoiled([](test::SampleMap&) {}, "NUL"); }, "文件系统保留的设备名"},
        {"a name for an item file", [&] { return spoiled([](test::SampleMap&) {}, "好图Item"); },
         "不能以 Item 结尾"},
        {"no name",
         [&] {
             Json j = *Json::parse(goodText);
             // The key is present but holds a number, which is treated like no name at all.
             j["name"] = 7;
             return j.dump();
         },
         "没有地图名"},
    };
    for (const Case& c : cases) {
        MapFile::Contents out;
        std::string why;
        // Judged by result and phrase together: a file refused for some other reason fails the
        // next line.
        EXPECT_FALSE(MapFile::unpack(c.text(), out, why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
}

TEST(MapFile, ReadingAFileChecksWhatItIsBeforeReadingIt) {
    test::TempDir dir;
    test::SampleMap m = test::sampleMap("盘上");
    auto good = dir.write("盘上.drmap", MapFile::pack("盘上", m.terrain, m.items));
    // One byte over the limit and nothing but spaces: the answer has to be about the size, not
    // about broken content.
    auto big = dir.write("big.drmap", std::string(MapFile::kMaxBytes + 1, ' '));
    // A folder with the right ending shows that the name is not taken as proof of a file.
    std::filesystem::create_directories(dir.path() / "folder.drmap");
    struct Case {
        std::filesystem::path file;
        const char* says;  // "" for a good file
    };
    // /dev/zero exists and can be read without end, so the kind of file must be settled before the
    // first read or the test would hang.
    const Case cases[] = {{good, ""},
                          {big, "文件太大"},
                          {dir.path() / "folder.drmap", "不是一个普通文件"},
                          {dir.path() / "missing.drmap", "文件不存在"},
                          {"/dev/zero", "不是一个普通文件"}};
    for (const Case& c : cases) {
        MapFile::Contents out;
        std::string why;
        bool ok = MapFile::read(c.file, out, why);
        // An empty phrase marks the one good file, so success is expected exactly when says is "".
        EXPECT_EQ(ok, *c.says == 0) << c.file << ": " << why;
        if (*c.says) {
            EXPECT_NE(why.find(c.says), std::string::npos) << c.file << ": " << why;
        }
    }
}

TEST(MapFile, TheLargestMapTheEditorMakesFitsInAFile) {
    // 300 pieces of heights with every digit a float has, and 3000 of the largest item: a pond.
    test::SampleMap m = test::sampleMap("大");
    // Piece i ends at index 4i + 4, which is where piece i + 1 begins, so the joints meet. The
    // last index is 1200, giving a height of about 59.7, still inside -40 to 80.
    auto h = [](int i, int k) { return -39.123456f + static_cast<float>(4 * i + k) * 0.0823457f; };
    for (int i = 0; i < 300; ++i)
        m.piece(static_cast<size_t>(i)) =
            MapPiece::entry(i, {h(i, 0), h(i, 1), h(i, 2), h(i, 3), h(i, 4)}, true, {-2, 1});
    auto& list = m.itemList().items();
    // Emptied first so that the count lands on 3000 exactly, the most the checker takes. The
    // finish flag goes too, and the map is still expected to unpack.
    list.clear();
    // The ponds step back by 0.31 from x = 1000.123 to about 70.4, so they stay on the course
    // while their coordinates keep many digits.
    for (int k = 0; k < 3000; ++k)
        list.push_back(ItemPalette::pond("water_" + ItemPalette::serial(static_cast<size_t>(k)),
                                         1000.123 - k * 0.31, -12.34567, 39.987654, 4.98765));
    std::string text = MapFile::pack("大", m.terrain, m.items);
    EXPECT_LT(text.size(), MapFile::kMaxBytes / 2) << "room to spare";
    MapFile::Contents c;
    std::string why;
    // Unpacking proves that the large text is also a valid map; the size alone would say nothing
    // about that.
    EXPECT_TRUE(MapFile::unpack(text, c, why)) << why;
    // Puts the size into the test report, where growth of the format can be followed before it
    // reaches the limit.
    RecordProperty("bytes", static_cast<int>(text.size()));
}
