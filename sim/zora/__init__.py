"""ZORA gateway simulator: a stand-in for the gateway that the console talks to."""
