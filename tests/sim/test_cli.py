"""Starting the simulator as a program: help, the LISTENING line and a clean stop."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from simtest import SIM_DIR, ConsoleClient

SIM = os.path.join(SIM_DIR, 'zora_sim.py')


class CommandLineTest(unittest.TestCase):
    def test_help_documents_the_options(self):
        out = subprocess.run([sys.executable, SIM, '--help'], capture_output=True, text=True, timeout=30)
        self.assertEqual(out.returncode, 0)
        for option in ('--host', '--telnet-port', '--ftp-port', '--control-port', '--serial-pty', '--password',
                       '--state-dir', '--firmware', '--boot-loader'):
            self.assertIn(option, out.stdout)

    def test_starts_on_free_ports_and_stops_on_signal(self):
        state_dir = tempfile.mkdtemp(prefix='zora-sim-cli-')
        self.addCleanup(shutil.rmtree, state_dir, True)
        env = dict(os.environ, ZORA_SIM_PASSWORD='from-env')
        proc = subprocess.Popen([sys.executable, '-W', 'ignore', SIM, '--state-dir', state_dir, '--serial-pty',
                                 '--firmware', 'V3.17'], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, env=env)
        try:
            listening = None
            for line in proc.stdout:
                if line.startswith('LISTENING'):
                    listening = line
                    break
            m = re.match(r'LISTENING telnet=(\d+) ftp=(\d+) control=(\d+) serial=(\S+)', listening or '')
            self.assertIsNotNone(m, listening)
            self.assertTrue(os.path.exists(m.group(4)))
            client = ConsoleClient(int(m.group(1)))
            self.addCleanup(client.close)
            client.start_client('from-env')
            client.synchronize()
            report = [block for block, _ok in client.checker.results
                      if block.lstrip(b'\r\n').startswith(b'Clear Remote CRC')]
            self.assertIn(b'<BuildDateTimeCurrent="V3.17 ', report[0])
            self.assertTrue(all(ok for _b, ok in client.checker.results))
            self.assertTrue(os.path.isfile(os.path.join(state_dir, 'mnt/permanent/settings/zora_persistent_copy1')))
            proc.send_signal(signal.SIGTERM)
            rest, _err = proc.communicate(timeout=30)
            self.assertEqual(proc.returncode, 0)
            self.assertIn('stopped', rest)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.communicate()


if __name__ == '__main__':
    unittest.main()
