"""VoIP audio: the tone sent while a port receives, and the console's audio received."""

import shutil
import socket
import struct
import tempfile
import time
import unittest

from simtest import ConsoleClient, PASSWORD, WAIT
from zora.server import Simulator


class VoipTest(unittest.TestCase):
    def setUp(self):
        self.console = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.console.bind(('127.0.0.1', 0))
        self.console.settimeout(WAIT)
        self.state_dir = tempfile.mkdtemp(prefix='zora-sim-voip-')
        self.sim = Simulator(self.state_dir, password=PASSWORD, voip_port=0,
                             voip_console_port=self.console.getsockname()[1], voip_echo=True).start()
        self.client = ConsoleClient(self.sim.telnet_port)
        self.client.start_client()

    def tearDown(self):
        self.client.close()
        self.sim.stop()
        self.console.close()
        shutil.rmtree(self.state_dir, ignore_errors=True)

    def test_tone_while_a_port_receives_and_console_audio_counted(self):
        self.assertIn(' voip=%d' % self.sim.voip.port, self.sim.listening_line())
        self.assertIn(b'[OK]', self.client.command('N222 0 2 127.0.0.1'))
        self.sim.gw.set_port_active(0, True)
        data, addr = self.console.recvfrom(2048)
        self.assertEqual((len(data), addr[1]), (128, self.sim.voip.port))
        samples = struct.unpack('>64h', data)
        self.assertTrue(any(abs(s) > 1000 for s in samples))
        self.sim.gw.set_port_active(0, False)
        self.console.sendto(struct.pack('>64h', *range(64)), ('127.0.0.1', self.sim.voip.port))
        deadline = time.monotonic() + WAIT
        while not self.sim.voip.stats()['received']:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.01)
        (source, counts), = self.sim.voip.stats()['received'].items()
        self.assertEqual(counts, {'datagrams': 1, 'bytes': 128, 'loud': 0})
        self.console.sendto(struct.pack('>64h', *([0] * 63 + [-3000])),
                            ('127.0.0.1', self.sim.voip.port))
        while self.sim.voip.stats()['received'][source]['datagrams'] < 2:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.01)
        self.assertEqual(self.sim.voip.stats()['received'][source]['loud'], 1)

    def receive_for(self, seconds):
        """(size, sender host) of every datagram the console gets within the time."""
        got = []
        self.console.settimeout(0.05)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                data, addr = self.console.recvfrom(2048)
            except socket.timeout:
                continue
            got.append((len(data), addr[0]))
        return got

    def test_faults_shape_what_the_console_receives(self):
        cases = [
            ({'oversize': 1.0}, lambda got: {size for size, _ in got} == {200}),
            ({'short': 1.0}, lambda got: {size for size, _ in got} == {100}),
            ({'foreign': 1.0}, lambda got: {'127.0.0.1', '127.0.0.3'} <= {host for _, host in got}),
            ({'loss': 1.0}, lambda got: got == []),
        ]
        self.client.command('N222 0 2 127.0.0.1')
        for faults, holds in cases:
            with self.subTest(faults=faults):
                reset = {'oversize': 0, 'short': 0, 'foreign': 0, 'loss': 0, 'always': True}
                self.sim.voip.set_faults(dict(reset, **faults))
                self.receive_for(0.1)  # what was already on its way
                got = self.receive_for(0.3)
                self.assertTrue(holds(got), got)
        self.sim.voip.set_faults({'loss': 0, 'always': False})

    def test_jitter_keeps_the_rate_and_reordering_changes_the_order(self):
        self.client.command('N222 0 2 127.0.0.1')
        self.sim.voip.set_faults({'always': True, 'jitter_ms': 20, 'reorder': 0.2, 'seed': 7})
        self.receive_for(0.1)
        got = self.receive_for(1.0)
        self.assertGreater(len(got), 100)
        self.assertLess(len(got), 150)
        self.assertGreater(self.sim.voip.stats()['fault_counts']['reordered'], 0)

    def test_no_audio_to_addresses_of_other_hosts(self):
        self.client.command('N222 0 2 10.1.2.3')
        self.sim.gw.set_port_active(0, True)
        self.assertEqual(self.sim.voip._targets(), [])


if __name__ == '__main__':
    unittest.main()
