"""A realistic installation: what a county dispatch centre's gateway might hold."""

from . import radio

BUILD_DATE = 'Oct 14 2026 09:30:00'

PORT_NAMES = ['Fire', 'Police', 'EMS', 'PublicWks', 'Sheriff', 'StatePat', 'Phone', 'VoIP-1', 'Marine',
              'Aviation', '', '']
PORT_DESCRIPTIONS = ['Fire dispatch VHF', 'Police primary UHF', 'EMS med channel', 'Public works 800',
                     'Sheriff car-to-car', 'State patrol interop', 'Telephone line', 'VoIP link to EOC',
                     'Marine VHF ch 16', 'Airport ground', '', '']
GROUP_NAMES = ['Command', 'Tactical', 'MutualAid', 'Patch 4', 'Patch 5', 'Group 6', 'Group 7', 'Group 8',
               'Group 9', 'Group 10', 'Group 11', 'Group 12']
GROUP_SETS = ['Normal Operations', 'Major Incident', 'Wildfire', 'Flood Response', 'Special Event',
              'Night Shift', 'Training', 'Mutual Aid Drill', 'Maintenance', 'Spare']
# Members of groups 1-5 (bit n = port n+1) in each group set.
GROUP_SET_MEMBERS = [
    [0x003, 0x014, 0x000, 0x000, 0x000],
    [0x007, 0x030, 0x300, 0x000, 0x000],
    [0x00D, 0x022, 0x000, 0x000, 0x000],
    [0x103, 0x048, 0x000, 0x000, 0x000],
    [0x011, 0x006, 0x200, 0x000, 0x000],
    [0x003, 0x000, 0x000, 0x000, 0x000],
    [0x000, 0x000, 0x000, 0x000, 0x000],
    [0x01F, 0x000, 0x000, 0x000, 0x000],
    [0x000, 0x000, 0x000, 0x000, 0x000],
    [0x000, 0x000, 0x000, 0x000, 0x000],
]
FACTORY_PERSONALITIES = [
    # name, tx level, rx level, hang (0.01 s), time-out (s), repeater
    ('Default', 50, 50, 150, 180, False),
    ('Repeater', 50, 50, 200, 180, True),
    ('Splx Link', 45, 50, 100, 120, False),
    ('Dplx Link', 45, 50, 50, 120, False),
    ('Tovix VoIP', 60, 60, 0, 300, False),
]

CHANNEL_DESTINATIONS = [
    'Fire Disp', 'Fire Tac 1', 'Fire Tac 2', 'Fire Tac 3', 'Fireground', 'PD Main', 'PD Tac 1', 'PD Tac 2',
    'PD Records', 'PD Detect', 'EMS Disp', 'EMS Med 1', 'EMS Med 2', 'EMS Med 3', 'Hospital',
    'PW Roads', 'PW Water', 'PW Parks', 'SO Main', 'SO Tac', 'SP Interop', 'Mutual Aid 1', 'Mutual Aid 2',
    'EOC Net', 'Schools', 'Transit', 'Utilities', 'Search Resc', 'Hazmat', 'Spare Ch 30',
]
# description, rx MHz, tx MHz, signalling, ctcss (0.1 Hz), dcs
FREQUENCY_DESTINATIONS = [
    ('VCALL10', 155.7525, 155.7525, 1, 1567, '023'), ('VTAC11', 151.1375, 151.1375, 1, 1567, '023'),
    ('VTAC12', 154.4525, 154.4525, 1, 1567, '023'), ('VTAC13', 158.7375, 158.7375, 1, 1567, '023'),
    ('VTAC14', 159.4725, 159.4725, 1, 1567, '023'), ('VFIRE21', 154.2800, 154.2800, 1, 1567, '023'),
    ('VFIRE22', 154.2650, 154.2650, 1, 1567, '023'), ('VFIRE23', 154.2950, 154.2950, 1, 1567, '023'),
    ('VMED28', 155.3400, 155.3400, 1, 1567, '023'), ('VLAW31', 155.4750, 155.4750, 1, 1567, '023'),
    ('UCALL40', 453.2125, 458.2125, 1, 1567, '023'), ('UTAC41', 453.4625, 458.4625, 1, 1567, '023'),
    ('UTAC42', 453.7125, 458.7125, 1, 1567, '023'), ('UTAC43', 453.8625, 458.8625, 1, 1567, '023'),
    ('Marine 16', 156.8000, 156.8000, 0, 1000, '023'), ('Marine 22A', 157.1000, 157.1000, 0, 1000, '023'),
    ('NOAA WX1', 162.5500, 162.5500, 0, 1000, '023'), ('Air Ground', 121.9000, 121.9000, 0, 1000, '023'),
    ('Ham 2m Rpt', 146.9400, 146.3400, 1, 1000, '023'), ('Ham 70cm', 444.1000, 449.1000, 2, 1000, '156'),
    ('Forest Svc', 168.6250, 168.6250, 1, 1103, '023'), ('BLM Fire', 168.3500, 168.3500, 1, 1318, '023'),
    ('CalFire', 151.3550, 151.3550, 2, 1000, '271'), ('Red Cross', 47.4200, 47.4200, 0, 1000, '023'),
    ('School Bus', 154.5400, 154.5400, 1, 1862, '023'), ('Tow Trucks', 155.0250, 155.0250, 2, 1000, '431'),
    ('Utility A', 153.6200, 153.6200, 1, 1318, '023'), ('Utility B', 158.1150, 158.1150, 1, 2035, '023'),
    ('Hospital B', 463.0000, 468.0000, 1, 1318, '023'), ('Spare Fr 60', 151.6250, 151.6250, 0, 1000, '023'),
]


def install(state, firmware):
    """Fills a freshly reset state with the installation."""
    v = state.values
    version = '%s %s' % (firmware, BUILD_DATE)
    v['BuildDateTimeInitializedWith'] = 'V3.12 ' + BUILD_DATE
    v['BuildDateTimeLastSavedWith'] = version
    v['BuildDateTimeCurrent'] = version
    v['CVNTypeLastSavedWith'] = 'ZORA'
    v['persistent_cause_of_reset'] = 'Power on'
    v['installed_ports'] = 0x03FF
    v['radio_name'][:] = PORT_NAMES
    v['radio_description'][:] = PORT_DESCRIPTIONS
    v['group_name'][:] = GROUP_NAMES
    v['group_desc'][:] = ['Cmd staff', 'Tac ops', 'MutualAid', 'Spare', 'Spare'] + [''] * 7
    v['group_set_descriptions'][:] = GROUP_SETS
    for gs, members in enumerate(GROUP_SET_MEMBERS):
        for g, mask in enumerate(members):
            v['ports_monitoring_port_group_in_group_set'][gs][g] = mask
            v['ports_that_tx_to_port_group_in_group_set'][gs][g] = mask
    v['active_group_set'] = 0
    v['port_group_enabled'][:] = [True, True, True, True, False] + [False] * 19

    for p in range(12):
        v['rx_audio_level'][p] = 50
        v['tx_audio_level'][p] = 50
        v['tone_level0'][p] = 30
        v['voice_gain'][p] = 40
        v['vox_threshold'][p] = 35
        v['vox_response'][p] = 1
        v['cw_frequency'][p] = 800
        v['cw_speed'][p] = 20
        timers = v['timers']
        timers[24 + p]['rst'] = 150
        timers[63 + p]['rst'] = 50
        timers[75 + p]['rst'] = 0
        timers[101 + p]['rst'] = 25 if p == 6 else 0
        timers[160 + p]['rst'] = 30000
        timers[172 + p]['rst'] = 60000
        timers[184 + p]['rst'] = 6000
        timers[196 + p]['rst'] = 180
        v['personality_index'][p].update({'t': 0, 'i': 0})
    v['xpt_private'][:] = [0] * 12
    v['xpt_private'][8] = 1 << 8  # the marine port repeats itself
    v['cor_active_high'] = 0x0FFF
    v['pl_active_high'] = 0x0FFF
    v['en_disable_ids'] = 0x0003
    access = v['rx_access_mask']
    access.update({'snr': 0x0FFF, 'cor': 0x03FF, 'pl': 0x0003, 'vox': 0x0040, 'sw': 0, 'sp': 0, 'va': 0x0080})

    for i, (name, txa, rxa, hang, tot, _rep) in enumerate(FACTORY_PERSONALITIES[:3]):
        v['user_personalities'][i].update({'name': 'Site %d' % (i + 1), 'txa': txa, 'rxa': rxa, 'tl': 30,
                                           'vxth': 35, 'vxr': 1, 't.ht': hang, 't.rxto': tot})

    for n in range(1000):
        v['commands'][n].update({'nl': 3, 'ul': 0, 'eb': 0, 'nm': '%03d' % n})
    for n in (35, 194, 207):
        v['commands'][n].update({'ul': 7})
    v['commands'][557].update({'nl': 3, 'nm': '*88'})
    v['commands'][558].update({'nl': 3, 'nm': '#88'})

    macros = v['macro_storage']
    for p in range(12):
        macros[380 + p - 300][:] = [(118, 'WQZX%03d' % (p + 1))] if p < 10 else []
        macros[320 + p - 300][:] = [(66, '[polite:%d]%s' % (380 + p, PORT_NAMES[p] or 'Port'))] if p < 10 else []
        macros[392 + p - 300][:] = [(40, '020001%04d' % (500 + 100 * p))]
    macros[400 - 300][:] = [(40, '0500000440'), (66, 'Attention all units')]
    macros[401 - 300][:] = [(66, 'Evacuate the area'), (40, '1000050800')]
    for k, lines in enumerate(macros):
        v['macro_info'][k].update({'el': len(lines), 'vl': bool(lines)})

    net = {'ma': [0x00, 0x1B, 0xC5, 0x0A, 0x31, 0x07], 'ipa': '192.168.10.20', 'ipn': '255.255.255.0',
           'hn': 'zora', 'dn': 'dispatch.local', 'gat': '192.168.10.1', 'lh': '127.0.0.1',
           'nms0': '192.168.10.1', 'nms1': '', 'nms2': '', 'ntps0': '192.168.10.1', 'ntps1': '', 'ntps2': '',
           'en': 1, 'dhcp': 0}
    v['NetworkConfigStruct'].update(net)
    v['CurrentNetworkConfig'].update(dict(net, ma=list(net['ma'])))
    v['NetworkConfigurationChanged'] = False

    v['user_actions'] = 0x00000010
    v['admin_actions'] = 0x0001F000
    v['user_info'][0].update({'cl': 7, 'en': True, 'ps': '1234', 'pl': 7})
    v['output_line_mirror'] = 0x00
    v['input_high_not_low'] = 0xF5
    v['decimal_places'][:] = [1, 1, 2, 0] + [0] * 12
    v['current_calibrated_value'][:] = [135, 274, 1234, 12] + [0] * 12
    v['multi_voip_address_string'][:] = ['', '', '', '']

    dests = v['destination_container']
    for i, desc in enumerate(CHANNEL_DESTINATIONS):
        d = radio.new_destination(radio.CHANNEL)
        d.update({'de': desc, 'ch': i + 1, 'pt': 0x0007 if i < 15 else 0x0FFF})
        if i in (0, 5, 10):
            d['pg'] = [(40, '0500000853'), (40, '0500000960')]
        dests[i] = d
    for k, (desc, rx, tx, st, cf, dc) in enumerate(FREQUENCY_DESTINATIONS):
        d = radio.new_destination(radio.FREQUENCY)
        d.update({'de': desc, 'rx': int(round(rx * 1e6)), 'tx': int(round(tx * 1e6)), 'pw': 2 + (k % 2),
                  'bw': 0 if rx > 400 else 2, 'st': st, 'cf': cf, 'dc': dc, 'pt': 0x0033 if k % 3 else 0x0FFF})
        dests[100 + k] = d
    rm = v['resource_manager']
    rm['types'][:] = [radio.RESOURCE_TAIT, radio.RESOURCE_TAIT, radio.RESOURCE_EIA, 0,
                      radio.RESOURCE_TAIT, radio.RESOURCE_TAIT] + [0] * 6
    rm['sel'][:] = [0, 5, 10, 0, 100, 104] + [0] * 6
