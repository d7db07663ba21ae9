// KoviIO's key/value form in the plain preference file.
#include "tests/analytics/AnalyticsFixture.h"

#include "game/analytics/KoviIO.h"

using KoviIOTest = AnalyticsFixture;

TEST_F(KoviIOTest, ValuesAreStoredAsBase64AndWrittenAtOnce) {
    // The length counts 5 + 1 + 4 + 1 bytes; without it the value would end at the zero byte.
    const std::string value("queue\0text\xff", 11);
    KoviIO::saveDataByKeyValue("k", value);
    EXPECT_EQ(stored("k"), koviSaveData(reinterpret_cast<const unsigned char*>(value.data()), 11));
    EXPECT_EQ(stored("k"), "cXVldWUAdGV4dP8=");
    reboot();
    EXPECT_EQ(KoviIO::loadDataByKey("k"), value) << "flushed, so a restart reads it back";
    EXPECT_EQ(KoviIO::loadDataByKey("absent"), "");
    // A line break after the Base64 text is tolerated.
    EXPECT_EQ(koviParseData("cXVldWUAdGV4dP8=\n"), value);
}

TEST_F(KoviIOTest, FirstRunIsReportedExactlyOnce) {
    // Asking also leaves the mark, so the first call answers false and the next one true. After
    // the reboot the answer has to come from the file.
    EXPECT_FALSE(KoviIO::isHaveSaveFile());
    EXPECT_TRUE(KoviIO::isHaveSaveFile());
    reboot();
    EXPECT_TRUE(KoviIO::isHaveSaveFile());
    EXPECT_EQ(stored("icon@2x"), "true");
}
