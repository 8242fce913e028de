"""Page builders of the local news service, one module per outside service."""
