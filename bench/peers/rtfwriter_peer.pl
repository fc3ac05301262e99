#!/usr/bin/perl
# The RTF::Writer peer: the boxes and picture workloads written through
# RTF::Writer, the way a Perl user of that module would write them.
#
#   rtfwriter_peer.pl boxes OUT N
#   rtfwriter_peer.pl picture OUT PICTURE
#
# RTF::Writer has no shape objects, so each box, rectangle and line is a raw
# shape group printed through it, with the box text passed as plain text for
# the module to escape; fonts and colours go into its prolog's tables. The
# grid is that of ../workload.h. The picture is the module's hex picture
# group, inside a picture shape.
use strict;
use warnings;
use RTF::Writer;

my ($MARGIN, $BOX_W, $BOX_H, $COL_STEP, $ROW_STEP) = (1134, 900, 600, 1000, 1400);
my @FONTS = ('Arial', 'Times New Roman', 'Courier New');
my @TEXT_RGB = ([0, 0, 0], [200, 30, 30], [30, 30, 200]);
my @FILL = map { $_->[0] + 256 * $_->[1] + 65536 * $_->[2] }
    ([255, 255, 224], [224, 255, 224], [224, 240, 255]);
my $LINE = 64 + 256 * 64 + 65536 * 64;
my @ALIGN = ('', '\qr', '\qc');

sub start {
    my ($out, %tables) = @_;
    my $rtf = RTF::Writer->new_to_file($out);
    $rtf->prolog(%tables);
    $rtf->print(\"\\margl$MARGIN\\margr$MARGIN\\margt$MARGIN\\margb$MARGIN\n");
    return $rtf;
}

sub boxes {
    my ($out, $n) = @_;
    my $rtf = start($out, fonts => \@FONTS, colors => [undef, @TEXT_RGB]);
    for my $i (0 .. $n - 1) {
        my $k = $i % 3;
        my $left = $MARGIN + ($i % 10) * $COL_STEP;
        my $top = $MARGIN + int($i / 10) % 10 * $ROW_STEP;
        $rtf->print(
            \sprintf('{\shp{\*\shpinst\shpleft%d\shptop%d\shpright%d\shpbottom%d{\shptxt'
                . '{\sp{\sn fillColor}{\sv %d}}{\sp{\sn lineColor}{\sv %d}}%s\b\fs20\f%d\cf%d ',
                $left, $top, $left + $BOX_W, $top + $BOX_H, $FILL[$k], $LINE, $ALIGN[$k], $k, $k + 1),
            "Box $i",
            \" \\par}}}\n");
        if ($i % 10 == 9) {
            $rtf->print(\sprintf('{\shp{\*\shpinst\shpleft%d\shptop%d\shpright%d\shpbottom%d'
                . '{\sp{\sn shapeType}{\sv 1}}{\sp{\sn fillColor}{\sv %d}}{\sp{\sn lineColor}{\sv %d}}'
                . "{\\sp{\\sn lineWidth}{\\sv 10}}}}\n",
                $MARGIN - 50, $top - 50, $MARGIN - 50 + 10 * $COL_STEP, $top + $BOX_H + 50, $FILL[0], $LINE));
            my $y = $top + $BOX_H + 100;
            $rtf->print(\sprintf('{\shp{\*\shpinst\shpleft%d\shptop%d\shpright%d\shpbottom%d'
                . '{\sp{\sn shapeType}{\sv 20}}{\sp{\sn lineColor}{\sv %d}}'
                . "{\\sp{\\sn lineWidth}{\\sv 20}}}}\n",
                $MARGIN, $y, $MARGIN + 10 * $COL_STEP, $y, $LINE));
        }
        $rtf->print(\"\\page\n") if $i % 100 == 99;
    }
    $rtf->close;
}

sub picture {
    my ($out, $picture) = @_;
    my $rtf = start($out);
    $rtf->print(
        \('{\shp{\*\shpinst\shpleft0\shptop0\shpright8000\shpbottom6000'
            . '{\sp{\sn shapeType}{\sv 75}}{\sp{\sn fillType}{\sv 3}}{\sp{\sn fillBlip}{\sv '),
        $rtf->image(filename => $picture, picspecs => \'\jpegblip'),
        \"}}}}\n");
    $rtf->close;
}

my $mode = shift // '';
if ($mode eq 'boxes' && @ARGV == 2) { boxes(@ARGV) }
elsif ($mode eq 'picture' && @ARGV == 2) { picture(@ARGV) }
else { die "usage: rtfwriter_peer.pl boxes OUT N | picture OUT PICTURE\n" }
