"""Destination commands against the gateway's rules: descriptions cut to 18 characters, kind changes
that keep ports, description and page, the apply flag of stored records, and a block after every
command so a paced import sees each one applied."""

import unittest

from simtest import SimTestCase, block_lines


class DestinationRulesTest(SimTestCase):
    def setUp(self):
        super().setUp()
        self.c = self.client()
        self.c.synchronize()

    def ok(self, text):
        out = self.c.command(text)
        self.assertIn(b'[OK]', out, text)
        return out

    def dest(self, number):
        return self.value('destination_container')[number - 1]

    def test_descriptions_are_cut_to_18_characters(self):
        self.ok('N225 500 0 "1"')
        out = self.ok('N225 500 1 "A description of 25 chars"')
        self.assertEqual(self.dest(500)['de'], 'A description of 2')
        self.assertTrue(any('de="A description of 2"' in line for line in block_lines(out)))
        self.ok('N229 0 501 1 1 "{pt=0xFFF,de=\\"Twenty-five characters...\\",pg={},ch=0x2}" !')
        self.assertEqual(self.dest(501)['de'], 'Twenty-five charac')

    def test_a_kind_change_keeps_ports_description_and_page_and_resets_the_rest(self):
        self.ok('N225 003 2 "1-2"')
        before = dict(self.dest(3))
        out = self.ok('N225 003 0 "2"')
        after = self.dest(3)
        self.assertEqual((after['kind'], after['pt'], after['de'], after['pg']),
                         (2, 0x3, before['de'], before['pg']))
        self.assertEqual((after['rx'], after['tx'], after['pw'], after['bw'], after['st'], after['sr'],
                          after['cf'], after['dc']), (0, 0, 0, 2, 0, 2, 1000, '023'))
        self.assertIn('i[2]=rad_fr', block_lines(out))
        out = self.ok('N225 003 0 "0"')
        self.assertIsNone(self.dest(3))
        self.assertIn('i[2]=empty', block_lines(out))

    def test_kinds_and_apply_flags_outside_their_values_are_refused(self):
        for text in ['N225 003 0 "3"', 'N225 003 0 "-1"', 'N229 0 003 1 2 "{}" !',
                     'N229 0 003 4 1 "{}" !', 'N229 0 1000 0 1 "{}" !']:
            with self.subTest(text=text):
                self.assertIn(b'[ERROR', self.c.command(text))
        self.assertEqual(self.dest(3)['kind'], 1)

    def test_every_store_is_answered_by_a_block_and_applied_only_when_asked(self):
        for number in (700, 701, 702):
            out = self.ok('N229 0 %03d 1 0 "{pt=0x1,de=\\"Row %d\\",pg={},ch=0x%X}" !'
                          % (number, number, number - 690))
            lines = block_lines(out)
            self.assertTrue(any('per_cmd_source_sync_value' in line for line in lines), lines)
            self.assertIsNone(self.dest(number))
        out = self.ok('N229 1 700 702 !')
        lines = block_lines(out)
        for number in (700, 701, 702):
            self.assertEqual(self.dest(number)['de'], 'Row %d' % number)
            self.assertIn('i[%d]=rad_ch' % (number - 1), lines)
        self.assertEqual(self.dest(702)['ch'], 12)

    def test_a_range_end_past_999_applies_up_to_999(self):
        self.ok('N229 0 999 2 0 "{pt=0xFFF,de=\\"Last\\",pg={},rx=0x8BBB7C0,tx=0x0,pw=h,bw=n,st=d,sr=t,cf=0x3E8,dc=155}" !')
        self.ok('N229 1 999 1005 !')
        last = self.dest(999)
        self.assertEqual((last['kind'], last['rx'], last['pw'], last['st'], last['sr'], last['dc']),
                         (2, 146520000, 3, 2, 1, '155'))


if __name__ == '__main__':
    unittest.main()
