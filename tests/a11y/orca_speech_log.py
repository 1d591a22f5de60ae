"""A speech server for Orca that writes what it is given to speak, a line each, to the file
VOBRIN_SPEECH_LOG names, at once: the test reads what Orca says without a sound device or
speech-dispatcher. Named as Orca's speech factory in the test's own settings."""
import os

from orca import speechserver


def _write(text):
    with open(os.environ["VOBRIN_SPEECH_LOG"], "a", encoding="utf-8") as log:
        log.write(" ".join(str(text).split()) + "\n")


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._server = None

    def getInfo(self):
        return [self.getFactoryName(), "log"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text and text.strip():
            _write(text)

    def speakCharacter(self, character, acss=None):
        _write(character)

    def speakKeyEvent(self, event, acss=None):
        _write(event.event_string)

    def sayAll(self, utteranceIterator, progressCallback):
        for context, acss in utteranceIterator:
            _write(context.utterance)
