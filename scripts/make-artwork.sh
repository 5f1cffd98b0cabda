#!/usr/bin/env bash
# Draws the program's artwork with ImageMagick: the dialog chrome pieces under
# skin/PublishSkin/CommonForm/, the splash and About picture and the program icon under
# skin/PublishSkin/Main/. The results are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
form=skin/PublishSkin/CommonForm
main=skin/PublishSkin/Main
mkdir -p "$form" "$main"

top='gradient:#5b86c5-#2f5796'    # title strip, top to bottom
side='#2f5796'                    # side and bottom borders
edge='#1e3c6e'                    # the outer line

# Title strip: 27 pixels high; 5-pixel caps with a rounded outer corner, a middle piece stretched.
convert -size 64x27 "$top" -fill '#8fb0e0' -draw 'line 0,0 63,0' -quality 92 "$form/ImgTopM.jpg"
for cap in L R; do
  convert -size 5x27 "$top" -fill '#8fb0e0' -draw 'line 0,0 4,0' \
    -fill "$edge" -draw "line $([ $cap = L ] && echo 0 || echo 4),1 $([ $cap = L ] && echo 0 || echo 4),26" \
    -quality 92 "$form/ImgTop$cap.jpg"
done
# Side borders: 5 pixels wide, the outer line on the outside.
convert -size 5x16 xc:"$side" -fill "$edge" -draw 'line 0,0 0,15' -fill '#4d75b3' -draw 'line 4,0 4,15' -quality 92 "$form/ImgLeftM.jpg"
convert -size 5x16 xc:"$side" -fill "$edge" -draw 'line 4,0 4,15' -fill '#4d75b3' -draw 'line 0,0 0,15' -quality 92 "$form/ImgRightM.jpg"
# Bottom strip and its corners.
convert -size 16x5 xc:"$side" -fill "$edge" -draw 'line 0,4 15,4' -fill '#4d75b3' -draw 'line 0,0 15,0' -quality 92 "$form/ImgBottomM.jpg"
convert -size 5x5 xc:"$side" -fill "$edge" -draw 'line 0,0 0,4' -draw 'line 0,4 4,4' -quality 92 "$form/ImgLeftB.jpg"
convert -size 5x5 xc:"$side" -fill "$edge" -draw 'line 4,0 4,4' -draw 'line 0,4 4,4' -quality 92 "$form/ImgRightB.jpg"

# The icon: an open book on a rounded blue square, at 16, 32 and 48 pixels.
convert -size 96x96 xc:none \
  -fill 'gradient:#4f83cc-#24497f' -draw 'roundrectangle 2,2 93,93 18,18' \
  -fill '#ffffff' -stroke '#d7e3f4' -strokewidth 2 \
  -draw 'path "M 48,30 C 38,22 22,22 14,26 L 14,72 C 22,68 38,68 48,76 Z"' \
  -draw 'path "M 48,30 C 58,22 74,22 82,26 L 82,72 C 74,68 58,68 48,76 Z"' \
  -stroke '#f2a93b' -strokewidth 4 -draw 'line 48,30 48,76' \
  -define icon:auto-resize=48,32,16 "$main/ico.ico"

# The splash and About picture, 466 by 272.
convert -size 466x272 'gradient:#1f3f73-#4f7fbf' \
  \( -size 466x272 xc:none -fill '#ffffff22' -draw 'circle 400,40 520,40' -draw 'circle 60,260 150,260' \) -composite \
  -fill '#ffffff' -stroke '#c9d8ee' -strokewidth 2 \
  -draw 'path "M 150,70 C 125,55 85,55 65,62 L 65,170 C 85,163 125,163 150,178 Z"' \
  -draw 'path "M 150,70 C 175,55 215,55 235,62 L 235,170 C 215,163 175,163 150,178 Z"' \
  -fill '#e8eef8' -draw 'path "M 150,70 C 170,60 200,58 222,64 L 214,158 C 196,154 170,157 150,170 Z"' \
  -stroke '#f2a93b' -strokewidth 3 -draw 'line 150,70 150,178' \
  -stroke none -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize 16 -annotate +254+92 'Corvane' \
  -font DejaVu-Sans-Bold -pointsize 32 -annotate +252+130 'Leafwright' \
  -fill '#d5e2f5' -font DejaVu-Sans -pointsize 12 -annotate +254+156 'Page-flipping books made easy' \
  -quality 90 "$main/about.jpg"
