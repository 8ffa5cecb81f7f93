"""The Linux end-to-end harness (e2e.py) and its tests, one script each."""
