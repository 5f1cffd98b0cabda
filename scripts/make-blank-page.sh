#!/bin/sh
# Draws the picture of a blank book page (res/Other/CVN-blank.png): plain white paper in the
# proportions of the default page (500 x 600). Run from the source folder; needs ImageMagick.
set -eu
convert -size 500x600 xc:white -strip -define png:color-type=0 -define png:bit-depth=8 res/Other/CVN-blank.png
