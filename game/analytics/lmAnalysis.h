#pragma once
// The process-wide analytics object: configuration, the device profile sent with every
// upload and its signature, the typed pushes onto the event queues, and the upload itself.
#include <json/json.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "game/analytics/CoinSources.h"
#include "game/analytics/KoviIO.h"
#include "game/analytics/lmDataVector.h"

namespace eng {
class HttpRequest;
class HttpResponse;
}  // namespace eng

// Where the uploads go and how they are signed: the game's settings (docs/settings.md) hand
// these over at start-up.
struct AnalyticsSettings {
    std::string url;
    std::string signingConstant;
    std::string separator;
};

class lmAnalysis : public eng::Ref, public KoviIO {
public:
    static lmAnalysis* sharedlmAnalysis();
    // Drops the singleton (tests, the runner's reboot). An upload in flight keeps the old
    // object alive until its answer has been handled.
    static void purgeSharedlmAnalysis();

    // Fills the configuration from the settings and the profile from the host.
    static void lmConfig(const AnalyticsSettings& settings);
    // Whole seconds since the epoch, from the engine's clock (virtual in headless runs).
    static unsigned long getTime_stamp();

    lmAnalysis() = default;

    // Written by the classic board when it deals a level; read by the level record.
    uint32_t levelStartTime = 0;
    // Written by gameLanched; every level record carries it as "stp".
    uint32_t launchTime = 0;

    virtual bool init() { return true; }
    virtual std::string getLmSeverURL() const { return m_severURL; }
    virtual void setLmSeverURL(std::string value) { m_severURL = std::move(value); }
    virtual bool getLmFlag() const { return m_flag; }
    virtual void setLmFlag(bool value) { m_flag = value; }
    virtual bool getLmLogFlag() const { return m_logFlag; }
    virtual void setLmLogFlag(bool value) { m_logFlag = value; }
    virtual std::string getLmAppPackageName() const { return m_AppPackageName; }
    virtual void setLmAppPackageName(std::string value) { m_AppPackageName = std::move(value); }
    virtual std::string getLmVersion() const { return m_Version; }
    virtual void setLmVersion(std::string value) { m_Version = std::move(value); }
    virtual std::string getLmPassWordMd5() const { return m_PassWordMd5; }
    virtual void setLmPassWordMd5(std::string value) { m_PassWordMd5 = std::move(value); }
    virtual std::string getLmOSversion() const { return m_OSversion; }
    virtual void setLmOSversion(std::string value) { m_OSversion = std::move(value); }
    virtual std::string getLmDeviceID() const { return m_DeviceID; }
    virtual void setLmDeviceID(std::string value) { m_DeviceID = std::move(value); }
    virtual std::string getLmPhoneModel() const { return m_PhoneModel; }
    virtual void setLmPhoneModel(std::string value) { m_PhoneModel = std::move(value); }
    virtual std::string getLmOperators() const { return m_Operators; }
    virtual void setLmOperators(std::string value) { m_Operators = std::move(value); }
    virtual std::string getLmChannelType() const { return m_ChannelType; }
    virtual void setLmChannelType(std::string value) { m_ChannelType = std::move(value); }
    virtual std::string getLmChannelID() const { return m_ChannelID; }
    virtual void setLmChannelID(std::string value) { m_ChannelID = std::move(value); }
    virtual std::string getLmSdk_version() const { return m_Sdk_version; }
    virtual void setLmSdk_version(std::string value) { m_Sdk_version = std::move(value); }
    virtual std::string getLmImsi() const { return m_Imsi; }
    virtual void setLmImsi(std::string value) { m_Imsi = std::move(value); }
    virtual std::string getLmDevice_id_type() const { return m_Device_id_type; }
    virtual void setLmDevice_id_type(std::string value) { m_Device_id_type = std::move(value); }
    virtual std::string getLmAccess() const { return m_Access; }
    virtual void setLmAccess(std::string value) { m_Access = std::move(value); }
    virtual std::string getLmIdfv() const { return m_Idfv; }
    virtual void setLmIdfv(std::string value) { m_Idfv = std::move(value); }
    virtual std::string getLmIdfa() const { return m_Idfa; }
    virtual void setLmIdfa(std::string value) { m_Idfa = std::move(value); }
    virtual std::string getLmCountry() const { return m_Country; }
    virtual void setLmCountry(std::string value) { m_Country = std::move(value); }
    virtual std::string getLmLanguage() const { return m_Language; }
    virtual void setLmLanguage(std::string value) { m_Language = std::move(value); }
    virtual std::string getLmResolution() const { return m_Resolution; }
    virtual void setLmResolution(std::string value) { m_Resolution = std::move(value); }
    virtual std::string getLmIsdebug() const { return m_Isdebug; }
    virtual void setLmIsdebug(std::string value) { m_Isdebug = std::move(value); }
    virtual std::string getLmTime_zone() const { return m_Time_zone; }
    virtual void setLmTime_zone(std::string value) { m_Time_zone = std::move(value); }

    std::string get_appname() const;
    std::string get_os_type() const;
    std::string get_os_version() const;
    std::string get_device_id() const;
    std::string get_phone_model() const;
    std::string get_operators() const;
    std::string get_channel_type() const;
    std::string get_channel_id() const;
    std::string get_version() const;
    std::string get_sdk_version() const;
    std::string get_imsi() const;
    std::string get_device_id_type() const;
    std::string get_access() const;
    std::string get_idfv() const;
    std::string get_idfa() const;
    std::string get_country() const;
    std::string get_language() const;
    std::string get_resolution() const;
    std::string get_isdebug() const;
    std::string get_time_zone() const;

    std::string get_post_id() const;
    std::string get_post_device_time() const;
    // Hex MD5 over the device id, the time, the package name and the signing constant. The
    // constant itself never leaves this function: not in the document, not in a log line.
    std::string get_md5() const;
    Json::Value get_post_info() const;
    Json::Value get_post_data() const;

    std::string lmToEncode(const std::string& text) const;
    std::string lmMD5Encode(const std::string& text) const;

    void game_start_push(unsigned long start_time);
    void levels_info_push(unsigned long start, unsigned long end, int flag, int level, unsigned long runtime);
    void items_info_push(int id, int num, int usetype, int level, const std::string& scene, unsigned long time);
    void share_info_push(int id, int level, const std::string& scene, unsigned long time);
    void hero_info_push(int id, int level, int state, unsigned long time);
    void iap_info_push(const std::string& items, const std::string& rec, const std::string& order_id,
                       const std::string& trade_id, int results, int state, const std::string& money,
                       const std::string& currency, int level, const std::string& scene, unsigned long time,
                       int type);

    void savedataToLocal(const std::string& key, const std::string& text);
    std::string loadDataFromLocal(const std::string& key);

    // Once per launch: records the launch and uploads.
    void gameLanched();
    // Builds the document and posts it; returns at once.
    void uploadRequest();
    // The completion, on the main thread.
    void uploadRequest_Finished(eng::HttpRequest* sender, eng::HttpResponse* response);
    // Removes the records of the most recently built document from memory and storage;
    // records pushed after it was built stay.
    void uploadSucc();

private:
    // How many pushes each queue had seen when a document was built; 0 for a queue the
    // document did not carry. Records pushed later are the newest ones of the queue.
    struct SentMark {
        bool carried[lmDataVector::kQueueCount] = {};
        uint64_t pushes[lmDataVector::kQueueCount] = {};
    };
    SentMark markSent() const;
    void removeSent(const SentMark& mark);

    std::string m_severURL;
    std::string m_separator;  // between the signed parts
    bool m_flag = false;
    bool m_logFlag = false;
    std::string m_AppPackageName;
    std::string m_Version;
    std::string m_PassWordMd5;
    std::string m_OSversion;
    std::string m_DeviceID;
    std::string m_PhoneModel;
    std::string m_Operators;
    std::string m_ChannelType;
    std::string m_ChannelID;
    std::string m_Sdk_version;
    std::string m_Imsi;
    std::string m_Device_id_type;
    std::string m_Access;
    std::string m_Idfv;
    std::string m_Idfa;
    std::string m_Country;
    std::string m_Language;
    std::string m_Resolution;
    std::string m_Isdebug;
    std::string m_Time_zone;

    std::map<const eng::HttpRequest*, SentMark> inFlight_;
    SentMark lastSent_;
};

// Not a member: the coin queue's push takes the time as a float and truncates it.
void coins_info_push(int id, int num, float time);

// One gain of the item currency, or a lucky-draw prize (CoinSources.h says which), recorded in
// coins_info at the clock's second. Not through coins_info_push: its float holds a time of
// today only to 128 s, and two equal gains within one such step would be one record to the
// collection server, which keeps identical records of an installation once.
void coins_gain_push(CoinSource source, int num);
