"""The command client's replies as the console's terminal reads them: an echo line holding the
prompt and the command between "!", the output lines, and a bracketed line ending the reply."""

import unittest

from simtest import SimTestCase


def reply_lines(out):
    return out.decode('latin-1').split('\n')


class TerminalReplyTest(SimTestCase):
    def test_echo_line_holds_the_prompt_output_then_a_bracketed_line(self):
        c = self.client()
        c.send('!201!')
        lines = reply_lines(c.read_until('ZORA>'))
        # The prompt that ended the last reply starts the echo line.
        self.assertEqual(lines[0], '!201!')
        self.assertTrue(lines[1].startswith('IP address '))
        self.assertNotIn('[', lines[1])
        self.assertEqual(lines[2], '[OK]')

    def test_an_error_is_a_bracketed_line(self):
        c = self.client()
        c.send('!N999 1!')
        lines = reply_lines(c.read_until('ZORA>'))
        self.assertEqual(lines[:2], ['!N999 1!', '[ERROR: Unknown command N999]'])

    def test_after_a_block_the_echo_line_repeats_the_prompt(self):
        c = self.client()
        c.synchronize()
        # Another connection's change reaches this one as a block after its prompt.
        other = self.client()
        other.send('!N204 01 "Blaze"!')
        other.read_until('ZORA>')
        c.read_until('{End Remote Logging}\n')
        c.send('!N223 !')
        self.assertEqual(c.read_until('[OK]\n'), b'ZORA>!N223 !\n[OK]\n')

    def test_every_echo_line_reads_prompt_then_command(self):
        c = self.client()
        c.synchronize()
        c.received = b''
        out = c.command('N204 02 "Cops"')
        text = out.decode('latin-1')
        echoes = [line for line in ('ZORA>' + text).split('\n') if '!' in line]
        self.assertEqual([e.startswith('ZORA>!') for e in echoes], [True, True], echoes)


class TerminalReplyWithHeartbeatTest(SimTestCase):
    heartbeat_seconds = 0.05

    def test_the_echo_after_a_heartbeat_block_holds_the_prompt(self):
        c = self.client()
        c.read_until('{End Remote Logging}\n')
        c.read_until('{End Remote Logging}\n')
        c.send('!N223 !')
        out = c.read_until('!N223 !\n')
        self.assertTrue(out.endswith(b'ZORA>!N223 !\n'), out[-80:])


if __name__ == '__main__':
    unittest.main()
