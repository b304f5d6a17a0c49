#!/usr/bin/env bash
# Makes the game's sound effects and music: soundgen synthesises them, sox adds the room
# (music only) and evens the loudness, lame encodes them as mono MP3.
#
#   tools/soundgen/generate-sounds.sh SOUNDGEN RESOURCES_DIR
#
# Loops are rendered twice over, reverberated and cut back to their second pass, so that the
# reverb's tail at the end of a pass is also heard at the start and the loop has no seam.
set -euo pipefail
SOUNDGEN=$1
R=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$SOUNDGEN" "$WORK"
mkdir -p "$R/audio/sound" "$R/audio/music"

encode() {  # WAV MP3 BITRATE
  lame --quiet -m m -b "$3" --noreplaygain "$1" "$2"
}

for wav in "$WORK"/sound/*.wav; do
  name=$(basename "$wav" .wav)
  sox -R "$wav" "$WORK/$name.even.wav" gain -n -1
  encode "$WORK/$name.even.wav" "$R/audio/sound/$name.mp3" 64
done

for wav in "$WORK"/music/*.wav; do
  file=$(basename "$wav" .wav)
  name=${file%.loop}
  if [ "$file" != "$name" ]; then
    length=$(soxi -D "$wav")
    sox -R "$wav" "$wav" "$WORK/$name.room.wav" reverb 40 50 70 gain -n -1 trim "$length" "$length"
  else
    sox -R "$wav" "$WORK/$name.room.wav" pad 0 1.5 reverb 40 50 70 gain -n -1
  fi
  encode "$WORK/$name.room.wav" "$R/audio/music/$name.mp3" 64
done
echo "generate-sounds: $(ls "$R/audio/sound" | wc -l) sounds, $(ls "$R/audio/music" | wc -l) music tracks"
