"""What the console's paced frequency table import relies on: every destination command, taken
or refused, is followed by a block that reports the change (if any) and the sequence number."""

import re
import unittest

from simtest import SimTestCase, block_lines


class DestinationImportPacingTest(SimTestCase):
    def setUp(self):
        super().setUp()
        self.c = self.client()
        self.c.synchronize()

    def test_each_command_reports_its_change_and_the_sequence_number(self):
        cases = [
            ('N225 007 0 "2"', True),
            ('N227 007 0 146.52', True),
            ('N227 007 1 ', False),          # an empty frequency changes nothing
            ('N227 007 5 1', True),
            ('N227 007 7 100.0', True),
            ('N227 007 4 4', False),         # the import's "no value" power
            ('N227 007 3 3', False),         # and bandwidth
            ('N225 007 2 "1-4"', True),
            ('N225 007 1 "A long description text"', True),
            ('N225 008 0 "1"', True),
            ('N226 008 0 8', True),
            ('N229 0 009 1 1 "{pt=0x7,de=\\"Stored\\",pg={},ch=0x3}" !', True),
        ]
        for text, changes in cases:
            out = self.c.command(text)
            lines = block_lines(out)
            sequence = [l for l in lines if re.fullmatch(r'i\[\d+\]=0x%04X' % self.c.sequence, l)]
            self.assertTrue(sequence, '%s: no block with sequence %d in %r' % (text, self.c.sequence, out))
            self.assertEqual(any('destination' in l for l in lines), changes, '%s: %r' % (text, out))
        dests = self.value('destination_container')
        self.assertEqual(dests[6]['de'], 'A long description')  # cut to 18
        self.assertEqual(dests[6]['pt'], 0xF)
        self.assertEqual(dests[7]['ch'], 8)
        self.assertEqual(dests[8]['de'], 'Stored')


if __name__ == '__main__':
    unittest.main()
