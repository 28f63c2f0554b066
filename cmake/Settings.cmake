# Build settings shared by the game and the content tools. Every value can be changed at
# configure time (-DTESMARU_TEA_KEY=...) and the game's settings file can override the
# run-time ones (see docs/settings.md).
set(TESMARU_TEA_KEY "0x5465736d,0x6172752d,0x436f6e66,0x69672121" CACHE STRING
    "Four 32-bit words of the config-table block scrambler key")
# Seen by every target: the game's table reader and the content tool must agree on it.
add_compile_definitions(TESMARU_TEA_KEY="${TESMARU_TEA_KEY}")
