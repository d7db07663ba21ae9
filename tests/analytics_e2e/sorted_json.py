#!/usr/bin/env python3
"""Re-serialises a JSON file with sorted keys and no spaces, plus one final line feed.

The game's upload document must come out byte for byte like this; the check uses Python's own
json module so a fault in the game's writer cannot hide behind the same writer in the test.
"""
import json
import sys

with open(sys.argv[1], "rb") as f:
    document = json.loads(f.read().decode("utf-8"))
sys.stdout.write(json.dumps(document, sort_keys=True, separators=(",", ":")) + "\n")
