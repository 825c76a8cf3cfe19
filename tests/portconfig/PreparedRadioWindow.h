// The advanced radio properties window over a prepared real mirror and the real encoder (also
// drawn by portconfig_pictures, so no test framework here).
#pragma once

#include <QTabWidget>
#include <vector>

#include "source/portconfig/ui/AdvancedRadioProps.h"
#include "tests/portconfig/MirrorWindowFixture.h"

// The gateway's side every window test starts from:
//   port 1: CW ID "W1AW", voice ID "Fire base", Bumble Bee beep, mini hang 2.50 s
//   port 2: named FIRE ("North hill"), levels 55/30/40/50, meter 473, E+M PTT loop,
//           half-duplex 0.25 s, CW ID same as port 1, a two-tone custom beep, time-out 60 s
//   port 3: user personality slot 7 (line 8), default beep (700 Hz), VOX 20 medium, any one
//           access condition (VOX)
//   port 4: factory personality "Splx Link", PTT disabled
//   port 6: a repeater
inline constexpr const char* kPreparedReport =
    "[radio_name]\ni[1]=\"FIRE\"\ni[2]=\"POLICE\"\n"
    "[radio_description]\ni[1]=\"North hill\"\n"
    "[xpt_private]\ni[5]=0x0020\n"
    "<supervisory_ptt_enable=0x0FF7>\n<cor_ptt_loopback_portmask=0x0002>\n"
    "[timers]\ni[63]={rst=0x00FA}\ni[102]={rst=0x0019}\ni[197]={rst=0x003C}\n"
    "<rx_access_mask={snr=0x0005,cor=0x0003,pl=0x0002,vox=0x0004,sw=0x0000,sp=0x0000,"
    "va=0x0000}>\n"
    "<cor_active_high=0x0001>\n<pl_active_high=0x0000>\n"
    "<port_active=0x0002>\n<cor_active=0x0002>\n<pl_active=0x0000>\n<vox_active=0x0004>\n"
    "[tx_audio_level]\ni[1]=0x37\n[tone_level0]\ni[1]=0x1E\n[voice_gain]\ni[1]=0x28\n"
    "[rx_audio_level]\ni[1]=0x32\n[current_rx_audio_level]\ni[1]=0x01D9\n"
    "[vox_threshold]\ni[2]=0x14\n[vox_response]\ni[2]=m\n"
    "<en_disable_ids=0x0003>\n<rx_agc_enabled=0x0000>\n"
    "[macro_storage]\n"
    "i[80]={i[0]={cmd=0x76,data=\"W1AW\"}}\n"
    "i[81]={i[0]={cmd=0x17C,data=\"\"}}\n"
    "i[20]={i[0]={cmd=0x42,data=\"[polite:380]Fire base\"}}\n"
    "i[92]={i[0]={cmd=0x28,data=\"01000003300000\"},i[1]={cmd=0x28,data=\"01000005000000\"},"
    "i[2]={cmd=0x28,data=\"01000006600000\"}}\n"
    "i[93]={i[0]={cmd=0x28,data=\"01000005000000\"},i[1]={cmd=0x28,data=\"02000006000700\"}}\n"
    "i[94]={i[0]={cmd=0x28,data=\"0200010700\"}}\n"
    "[personality_index]\ni[2]={t=1,i=7}\ni[3]={t=0,i=2}\n"
    "[user_personalities]\ni[0]={name=\"Alpha\"}\ni[7]={name=\"Night\"}\n";

class PreparedRadioWindow {
public:
    PreparedRadioWindow() {
        link.Report(kPreparedReport);
        window.SetPortList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    }

    // Shows the tab for the 0-based port.
    void Open(int port_index, TAdvancedRadioProps::Tab tab) {
        window.Tabs()->setCurrentIndex(tab);
        window.OpenOnPort(port_index);
    }

    MirrorAndEncoder link;
    std::vector<int> macros_opened;
    bool voip_streaming = false;
    TAdvancedRadioProps window{
        link.mirror, link.encoder, link.sink,
        RadioPropsHooks{[this](int macro) { macros_opened.push_back(macro); },
                        [this] { return voip_streaming; }}};
};
