"""The Windows end-to-end harness (wine.py) and its tests under Wine."""
